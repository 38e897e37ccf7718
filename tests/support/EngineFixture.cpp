/*
 * Boots and resets the engine around each test, keeping empty scenes in force across resets
 * through a reset step registered under one name.
 */
#include "tests/support/EngineFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/ResetSteps.h"
#include "engine/core/SceneManager.h"
#include "engine/runtime/Runtime.h"

namespace testsupport {

namespace {

constexpr const char *kEmptyScenes = "test: empty scenes";

void EmptyScenes() {
    engine::SceneManager::SetSceneBuilder([](const std::string &, engine::Scene &) { return true; });
    engine::SceneManager::SetSceneExists({});
}

} // namespace

void BootEngine() {
    engine::Boot();
    // Removed before the reset, which would otherwise run this step and install the empty scene
    // builder again.
    engine::RemoveResetStep(kEmptyScenes);
    engine::Engine::Reset();
}

void UseEmptyScenes() {
    EmptyScenes();
    engine::AddResetStep(kEmptyScenes, EmptyScenes);
}

void EngineFixture::SetUp() { BootEngine(); }

void EngineFixture::TearDown() {
    engine::Engine::Reset();
    engine::RemoveResetStep(kEmptyScenes);
}

} // namespace testsupport
