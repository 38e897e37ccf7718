// Shared set-up of the foundation service tests: the game fixture on the shipped content with empty scenes, a
// default saved record and the panel canvas.
#pragma once

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/save/SaveData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameFixture.h"

namespace game::testing {

/// Fixture base: every test starts on the booted game with the shipped content, scenes without files and the
/// default saved record.
class FoundationTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        testsupport::UseEmptyScenes();
        SaveData::GetDefaultSaveData();
    }
    /// Makes the node path panels are placed under and returns its last node.
    static engine::GameObject &MakeCanvas() {
        auto &canvas = engine::GameObject::Create("UICanvas");
        auto &bg = engine::GameObject::Create("bg", &canvas.transform());
        return engine::GameObject::Create("PopPanel", &bg.transform());
    }
    /// Runs frames of 0.02 s of real time for `seconds`.
    static void RunRealSeconds(double seconds) {
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        engine::Engine::StepFrames(frames, 0.02);
    }
};

} // namespace game::testing
