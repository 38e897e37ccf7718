/*
 * Checks start-up, the per-frame services and the return to a starting state across the engine's
 * areas. Nearly everything touched here is state shared by the whole process, so the cases that
 * boot the engine also reset it before their own work and again at the end. Requests such as a
 * scene load or a posted callback are first queued and then carried out by StepFrame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/Screen.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"

namespace {

TEST(Runtime, EveryAreaRegistersItsComponentTypes) {
    engine::RegisterAllEngineTypes();
    // The second call shows that registering again is allowed.
    engine::RegisterAllEngineTypes();
    for (const char *name : {"BoxCollider", "Rigidbody", "Animator", "AudioSource", "NavMeshAgent", "ParticleSystem",
                             "RectTransform", "Button", "Camera"})
        EXPECT_NE(engine::ComponentRegistry::Find(std::string(name)), nullptr) << name;
}

TEST(Runtime, FrameServicesDrainTheMainThreadQueueOnceAFrameAndSurviveAReset) {
    engine::Boot();
    engine::Boot();
    engine::Engine::Reset();
    int ran = 0;
    // The callback holds a reference to the local `ran`, so it has to run before the test ends;
    // the step below sees to that.
    engine::MainThreadQueue::Main().Post([&] { ++ran; });
    engine::Engine::StepFrame(0.02);
    EXPECT_EQ(ran, 1);
    engine::Engine::Reset(); // puts the services back by itself
    engine::MainThreadQueue::Main().Post([&] { ++ran; });
    engine::Engine::StepFrame(0.02);
    EXPECT_EQ(ran, 2);
    engine::Engine::Reset();
}

TEST(Runtime, LoadingASceneWithoutAFileKeepsTheCurrentScene) {
    engine::Boot();
    engine::Engine::Reset();
    engine::LogCapture log;
    engine::SceneManager::LoadScene("场景999H");
    EXPECT_FALSE(engine::SceneManager::IsLoadPending());
    EXPECT_TRUE(log.Contains("Scene '场景999H' does not exist; the current scene stays"));
    // The load is only pending. No frame is stepped before the final Reset, so the scene is never
    // built here.
    engine::SceneManager::LoadScene("Main");
    EXPECT_TRUE(engine::SceneManager::IsLoadPending()) << "the shipped first scene exists";
    engine::Engine::Reset();
}

TEST(Runtime, ResetPutsEveryAreaBackAsAtStart) {
    engine::Boot();
    engine::Engine::Reset();
    // Leave something behind in each area.
    const std::vector<glm::vec3> ground{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    // Two triangles sharing the diagonal from corner 0 to corner 2 make a flat square, 10 by 10.
    const std::vector<int> triangles{0, 1, 2, 0, 2, 3};
    engine::NavMesh::SetActive(engine::NavMesh::Build(ground, triangles, engine::NavMeshBuildSettings{}));
    ASSERT_TRUE(engine::NavMesh::GetActive());
    engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>());
    // Held past the Reset on purpose: while the old asset lives, a newly loaded one cannot take
    // its address, so comparing the pointers below is meaningful.
    const auto table = engine::Resources::Load<engine::TextAsset>("Datas/EnemyData");
    ASSERT_TRUE(table);
    int built = 0;
    // Counts its calls and reports success each time, so `built` tells later whether this builder
    // was still in use.
    engine::SceneManager::SetSceneBuilder([&](const std::string &, engine::Scene &) { return ++built > 0; });
    engine::SceneManager::SetSceneExists({});
    engine::AudioSystem::SetDevice(std::make_unique<engine::NullAudioDevice>());
    const engine::AudioDevice *device = &engine::AudioSystem::Device();
    engine::RenderSystem::InstallNull();
    engine::Screen::SetSize(10, 10);
    engine::TweenManager::defaultAutoKill = false;

    engine::Engine::Reset();
    EXPECT_FALSE(engine::NavMesh::GetActive());
    // The cast gives null when the source is of another type, which means the scripted one is
    // gone.
    EXPECT_EQ(dynamic_cast<engine::ScriptedRandom *>(&engine::Random::Source()), nullptr);
    EXPECT_NE(engine::Resources::Load<engine::TextAsset>("Datas/EnemyData"), table) << "the cache was cleared";
    // Asked before Device(), because Device() supplies a null device when none is set and would
    // hide the difference.
    EXPECT_FALSE(engine::AudioSystem::HasDevice());
    EXPECT_NE(&engine::AudioSystem::Device(), device);
    EXPECT_EQ(engine::AudioSystem::Device().backendName(), "null");
    EXPECT_EQ(engine::RenderSystem::Device(), nullptr);
    EXPECT_EQ(engine::Screen::width(), engine::Screen::kDefaultWidth);
    EXPECT_EQ(engine::Screen::height(), engine::Screen::kDefaultHeight);
    EXPECT_TRUE(engine::TweenManager::defaultAutoKill);
    // Scenes load from their files again, and one without a file is refused.
    engine::SceneManager::LoadScene("Main");
    // This step carries out the pending load. Had the builder survived the Reset, `built` would be
    // 1.
    engine::Engine::StepFrame(0.02);
    EXPECT_EQ(built, 0);
    engine::SceneManager::LoadScene("场景999H");
    EXPECT_FALSE(engine::SceneManager::IsLoadPending());
    engine::Engine::Reset();
}

} // namespace
