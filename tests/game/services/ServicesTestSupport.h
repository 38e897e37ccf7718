// The services' test fixture: the game booted, a data folder of its own, a fresh saved record and the stand-ins
// back at their start.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "game/foundation/save/SaveData.h"
#include "game/services/SDK.h"
#include "game/services/ScriptedAdvert.h"
#include "game/services/StageFacts.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Services.h"

namespace servicestest {

/// Stands in for the stage controller: the pending reward code, the level and the stage's start time.
class FakeStage : public engine::Behaviour, public game::IStageFacts {
  public:
    int code = 0;
    game::DateTime start;
    const char *TypeName() const override { return "FakeStage"; }
    int PendingRewardCode() const override { return code; }
    bool isceshi() const override { return false; }
    int NowLevel() const override { return 7; }
    game::DateTime StageStartTime() const override { return start; }
    void SetStageStartTime(const game::DateTime &when) override { start = when; }
    /// A stage controller registered with the services.
    static FakeStage &Make() {
        auto &stage = engine::GameObject::Create("GameManager").AddComponent<FakeStage>();
        game::RegisterStageFacts(stage);
        return stage;
    }
};

class ServicesTest : public testsupport::GameFixture {
  protected:
    game::SaveData *save = nullptr;

    void SetUp() override {
        const auto data = testsupport::ProcessDataDir("wildshot-services");
        std::filesystem::create_directories(data / "Data");
        engine::Platform::SetPersistentDataPath(data);
        GameFixture::SetUp();
        save = &game::SaveData::SetInstance(game::SaveData{});
    }

    static game::ScriptedAdvert &Ads() { return game::ScriptedAdvert::Get(); }
    static game::ScriptedAttribution &Attribution() { return game::ScriptedAttribution::Get(); }
    static void Frames(int n, double step = 0.02) { engine::Engine::StepFrames(n, step); }
    /// Game seconds in frames of 0.1 s.
    static void Seconds(double s) { engine::Engine::StepFrames(static_cast<int>(s * 10 + 0.5), 0.1); }

    /// The names of the events the attribution stand-in received, in order.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto &e : testsupport::TrackedEvents())
            names.push_back(e.name);
        return names;
    }
    /// Each event as "name id/name/type" for the advert analytics.
    static std::vector<std::string> AdvertTrail() {
        std::vector<std::string> out;
        for (const auto &e : testsupport::TrackedEvents()) {
            std::string line = e.name;
            for (const auto &[k, v] : e.pairs)
                line += " " + k + "=" + v;
            out.push_back(line);
        }
        return out;
    }
};

} // namespace servicestest
