// Shared set-up of the foundation service tests: a fresh engine, the registered types, the null audio device,
// a default saved record and the panel canvas.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "game/foundation/core/FoundationTypes.h"
#include "game/foundation/save/SaveData.h"

namespace game::testing {

/// Fixture base: every test starts on an empty engine with the shipped content.
class FoundationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::TweenManager::Reset();
        engine::Time::SetTimeScale(1);
        engine::SceneManager::SetSceneBuilder([](const std::string &, engine::Scene &) { return true; });
        engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
        engine::RegisterEngineTypes();
        RegisterFoundationTypes();
        engine::AudioSystem::SetDevice(std::make_unique<engine::NullAudioDevice>());
        SaveData::ResetInstance();
        SaveData::GetDefaultSaveData();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::SceneManager::SetSceneExists({}); // the runtime's registration installs a file check
        engine::TweenManager::Reset();
        engine::Time::SetTimeScale(1);
        engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
        SaveData::ResetInstance();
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
