#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

TEST(Runtime, EveryAreaRegistersItsComponentTypes) {
    engine::RegisterAllEngineTypes();
    engine::RegisterAllEngineTypes();
    for (const char *name : {"BoxCollider", "Rigidbody", "Animator", "AudioSource", "NavMeshAgent", "ParticleSystem",
                             "RectTransform", "Button", "Camera"})
        EXPECT_NE(engine::ComponentRegistry::Find(std::string(name)), nullptr) << name;
}

TEST(Runtime, FrameServicesDrainTheMainThreadQueueOnceAFrameAndSurviveAReset) {
    engine::Engine::Reset();
    engine::InstallFrameServices();
    engine::InstallFrameServices();
    int ran = 0;
    engine::MainThreadQueue::Main().Post([&] { ++ran; });
    engine::Engine::StepFrame(0.02);
    EXPECT_EQ(ran, 1);
    engine::Engine::Reset();
    engine::InstallFrameServices();
    engine::MainThreadQueue::Main().Post([&] { ++ran; });
    engine::Engine::StepFrame(0.02);
    EXPECT_EQ(ran, 2);
    engine::Engine::Reset();
}

} // namespace

namespace {

TEST(Runtime, LoadingASceneWithoutAFileKeepsTheCurrentScene) {
    engine::Engine::Reset();
    engine::RegisterAllEngineTypes();
    engine::LogCapture log;
    engine::SceneManager::LoadScene("场景999H");
    EXPECT_FALSE(engine::SceneManager::IsLoadPending());
    EXPECT_TRUE(log.Contains("Scene '场景999H' does not exist; the current scene stays"));
    engine::SceneManager::LoadScene("Main");
    EXPECT_TRUE(engine::SceneManager::IsLoadPending()) << "the shipped first scene exists";
    engine::SceneManager::SetSceneExists(nullptr);
    engine::Engine::Reset();
}

} // namespace
