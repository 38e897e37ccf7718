/*
 * Keeps the A/B variant as an integer preference and reports a move to B through the hooks in
 * DormantServiceHooks. The static IsPackB pair works on the preference directly, while the isPackB
 * member is a snapshot that SetRequreOver takes. The checks run as routines on the root behaviour
 * handed to the constructor.
 */
#include "game/services/IsPackAOrPackB.h"

#include "engine/core/Debug.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "game/services/DormantServiceHooks.h"

namespace ZK {

namespace {

std::string Config(const char *key) {
    return DormantServiceHooks::ConfigText ? DormantServiceHooks::ConfigText(key) : std::string();
}

} // namespace

IsPackAOrPackB::IsPackAOrPackB(engine::Behaviour &root) : mSDKBehaviour(&root) {
    // The hook is tested once, here, so it must be filled before construction for the switch to
    // appear.
    if (DormantServiceHooks::RegisterDebugSwitch)
        DormantServiceHooks::RegisterDebugSwitch(
            "当前A/B状态", [] { return IsPackB(); }, [](bool value) { IsPackB(value); });
    MainSetPackB();
}

bool IsPackAOrPackB::IsPackB() { return engine::PlayerPrefs::GetInt(kPreference, 0) == 1; }

void IsPackAOrPackB::IsPackB(bool packB) { engine::PlayerPrefs::SetInt(kPreference, packB ? 1 : 0); }

std::string IsPackAOrPackB::AdjustAttribute() { return Config("AdjustAttribute"); }
std::string IsPackAOrPackB::MoneyAttribute() { return Config("MoneyAttribute"); }
std::string IsPackAOrPackB::BIName() { return Config("BIName"); }

void IsPackAOrPackB::RunOnRoot(engine::Routine routine) {
    // When the reference no longer yields a root, the routine is dropped without being started.
    if (engine::Behaviour *root = mSDKBehaviour.Get())
        root->StartCoroutine(std::move(routine));
}

void IsPackAOrPackB::MainSetPackB() {
    isMainSetPackBOver = false;
    RunOnRoot(FirstCheck());
}

void IsPackAOrPackB::CheckAttributeTo() { RunOnRoot(SecondCheck()); }

engine::Routine IsPackAOrPackB::FirstCheck() {
    // The switch is inert: it never asks the review server, so the check never finishes and the variant stays
    // what the preference says.
    co_return;
}

engine::Routine IsPackAOrPackB::SecondCheck() {
    // Waits on the advertising id, which this class never has.
    auto known = [] { return !ADID().empty(); };
    co_await engine::WaitUntil(known);
    SetRequreOver();
}

void IsPackAOrPackB::SetPackB() {
    // Tracks "packb" only on the step from A to B; a repeated call while the preference is 1 sends
    // nothing.
    if (IsPackB())
        return;
    IsPackB(true);
    SendPackBAdjust();
}

void IsPackAOrPackB::SendPackBAdjust() {
    if (DormantServiceHooks::Track)
        DormantServiceHooks::Track("packb");
}

void IsPackAOrPackB::SetRequreOver() {
    isPackB = IsPackB();
    isMainSetPackBOver = true;
    engine::Debug::LogError(std::string("A/BPack请求完成是") + (isPackB ? "B" : "A"));
}

} // namespace ZK
