#include "tests/support/Services.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "game/services/ConfigManager.h"
#include "game/services/DormantServiceHooks.h"
#include "game/services/LogServerManager.h"
#include "game/services/SDK.h"
#include "game/services/ScriptedAdvert.h"
#include "game/services/ZDebug.h"
#include "game/services/cross/CrossDownManager.h"

namespace testsupport {

void ResetServices() {
    game::ScriptedAdvert::Get().Reset();
    game::ScriptedAttribution::Get().Reset();
    game::ScriptedSocial::Get().Reset();
    // A root of an earlier test left its hooks behind.
    ZK::DormantServiceHooks::Clear();
    game::CrossDownManager::AdvertisingIdRequest = {};
    game::CrossDownManager::PlayerConsented = {};
    ZK::ZDebug::ResetForTests();
    ZK::ZError::ResetForTests();
    engine::PlayerPrefs::DeleteAll();
    game::LogServerManager::SetClockForTests(nullptr);
    // Port 1 on the loopback answers nothing: a test never reaches a real server.
    game::LogServerManager::SetServerBaseForTests("http://127.0.0.1:1");
}

game::SDK &StartServices() {
    game::ScriptedAttribution::Get().deviceIdDelay = 0;
    game::SDK &sdk = engine::GameObject::Create("SDK").AddComponent<game::SDK>();
    auto &ads = game::ScriptedAdvert::Get();
    // Stops as soon as both adverts are loaded and steps ten frames at most, then returns either
    // way. Impl is tested first because it can be null before the advert layer is up.
    for (int i = 0;
         i < 10 && !(ads.IsInitialized() && sdk.ADMgr->Impl() && sdk.ADMgr->Impl()->IsAdLoaded(ZK::ZAdType::Rewarded) &&
                     sdk.ADMgr->Impl()->IsAdLoaded(ZK::ZAdType::Interstitial));
         ++i)
        engine::Engine::StepFrame(0.02);
    ClearTrackedEvents();
    return sdk;
}

std::vector<TrackedEvent> TrackedEvents() {
    const auto events = ZK::ConfigManager::Instance().adjust().events;
    std::vector<TrackedEvent> out;
    for (const auto &e : game::ScriptedAttribution::Get().events) {
        // A token missing from the configuration keeps this placeholder, so its event still shows
        // up in a comparison.
        std::string name = "<token " + e.token + ">";
        for (const auto &[n, token] : events) {
            if (token == e.token)
                name = n;
        }
        out.push_back(TrackedEvent{name, e.params});
    }
    return out;
}

std::vector<TrackedEvent> GameEvents() {
    std::vector<TrackedEvent> out;
    for (auto &e : TrackedEvents()) {
        const std::string id = Value(e, "id");
        // The names ad and noads are not enough by themselves: an event with either name and
        // another id, or none, is kept as the game's own.
        const bool advertLayer = e.name == "open" || e.name == "ad_analysis" ||
                                 ((e.name == "ad" || e.name == "noads") && (id == "RV" || id == "IV"));
        if (!advertLayer)
            out.push_back(std::move(e));
    }
    return out;
}

std::string Value(const TrackedEvent &event, const std::string &key) {
    for (const auto &[k, v] : event.pairs) {
        if (k == key)
            return v;
    }
    return "<none>";
}

void ClearTrackedEvents() { game::ScriptedAttribution::Get().events.clear(); }

} // namespace testsupport
