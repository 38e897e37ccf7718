#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

TEST(Runtime, EveryAreaRegistersItsComponentTypes) {
    engine::RegisterAllEngineTypes();
    engine::RegisterAllEngineTypes();
    for (const char* name : {"BoxCollider", "Rigidbody", "Animator", "AudioSource", "NavMeshAgent", "ParticleSystem", "RectTransform", "Button", "Camera"})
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

}  // namespace
