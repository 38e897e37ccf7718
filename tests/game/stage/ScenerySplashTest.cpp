/*
 * Drops an object through tagged water, sends an animation's event by hand and places animals at
 * two distances from the camera, then reads the effects, sounds and settings that the scenery
 * components leave behind. The splash is observed through shared managers rather than on the
 * falling object, so what they hold has to be emptied before each case. The two table-driven tests
 * build their objects inside the loop and destroy them at its end, which keeps one case from
 * influencing the next.
 */
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/particles/ParticleManager.h"
#include "game/stage/AnimalBrain.h"
#include "game/stage/AnimalCollider.h"
#include "game/stage/AnimalFallIntoRiver.h"
#include "game/stage/Playpartical.h"
#include "tests/game/stage/StageTestSupport.h"

namespace {

using engine::Vector3;

class ScenerySplashTest : public stagetest::StageTest {};

TEST_F(ScenerySplashTest, AFallingObjectSplashesWhereItEntersTheRiverOnly) {
    struct Case {
        const char *tag;
        bool splashes;
    };
    // The two cases differ in the tag alone, so a missing splash in the second can't come from the
    // crate missing the surface.
    for (const Case c : {Case{"RIVERSurface", true}, Case{"sceneobj", false}}) {
        SCOPED_TRACE(c.tag);
        // The voice list and the last played particle outlive a case; left filled, the first
        // splash would be taken for one of the second case.
        gm->all3DVoiceEffect.clear();
        game::ParticleManager::Instance().playingParticle.Reset();
        auto &water = engine::GameObject::Create("Water");
        water.SetTag(c.tag);
        water.transform().SetPosition(Vector3(0.f, -0.1f, 0.f));
        auto &surface = water.AddComponent<engine::BoxCollider>();
        surface.SetSize(Vector3(40.f, 0.2f, 40.f));
        // A trigger reports the crate's entry without stopping its fall.
        surface.SetIsTrigger(true);

        auto &crate = engine::GameObject::Create("Crate");
        crate.transform().SetPosition(Vector3(3.f, 4.f, -2.f));
        crate.AddComponent<engine::SphereCollider>();
        crate.AddComponent<engine::Rigidbody>();
        crate.AddComponent<game::AnimalFallIntoRiver>();

        // 1.2 s of game time. At 9.81 units per second squared, a fall of 4 units takes about 0.9
        // s, so the crate has reached the water by then.
        engine::Engine::StepFrames(60, stagetest::kStep);
        engine::ParticleSystem *splash = game::ParticleManager::Instance().playingParticle.Get();
        if (!c.splashes) {
            EXPECT_EQ(splash, nullptr);
            EXPECT_TRUE(gm->all3DVoiceEffect.empty());
        } else {
            ASSERT_NE(splash, nullptr);
            // rfind with position 0 matches only at the start, so this is a prefix test that
            // accepts a suffix on the instance's name.
            EXPECT_EQ(splash->gameObject().name().rfind("水花溅落", 0), 0u);
            const Vector3 at = splash->transform().position();
            EXPECT_NEAR(at.x, 3.f, 1e-3f);
            EXPECT_NEAR(at.y, 0.f, 1e-3f); // the top of the surface's bounds, under the crate
            EXPECT_NEAR(at.z, -2.f, 1e-3f);
            EXPECT_LT(engine::Quat::Angle(splash->transform().rotation(), engine::Quat::Euler(-90.f, 0.f, 0.f)), 0.05f);
            ASSERT_EQ(gm->all3DVoiceEffect.size(), 1u);
            auto *voice = gm->all3DVoiceEffect[0]->GetComponent<engine::AudioSource>();
            ASSERT_NE(voice, nullptr);
            EXPECT_EQ(voice->clip, game::AudioManager::Instance().getaudio(game::AudioType::鱼落水));
            EXPECT_EQ(voice->pitch, 1.f);
        }
        // Removed at once, because both cases use the same place: a river surface still there
        // would make the second crate splash too.
        engine::Object::DestroyImmediate(&water);
        engine::Object::DestroyImmediate(&crate);
    }
}

TEST_F(ScenerySplashTest, TheWaterEventOfAnAnimationPlaysTheEffect) {
    auto &model = engine::GameObject::Create("Model");
    auto &effect = engine::GameObject::Create("Water", &model.transform()).AddComponent<engine::ParticleSystem>();
    // Stopped and cleared first, so that the playing state seen at the end can only come from the
    // event.
    effect.Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    auto &water = model.AddComponent<game::Playpartical>();
    water.pt = effect;
    ASSERT_FALSE(effect.isPlaying());
    model.SendMessage(game::Playpartical::kEventName);
    EXPECT_TRUE(effect.isPlaying());
}

TEST_F(ScenerySplashTest, AFarAnimalFallsBackToItsBraveryAndItsAgentIsKeptQuick) {
    // The ground's navigation mesh reaches 100 units from the centre, so the agents at 30 and 60
    // both stand on it.
    MakeGround();
    auto &eye = engine::GameObject::Create("Eye");
    eye.SetTag("MainCamera");
    eye.AddComponent<engine::Camera>();
    struct Case {
        float distance;
        float confidence;
    };
    // The eye stays at the origin, so the z position is the distance. At 30 the confidence keeps
    // its own 0.1; at 60 it is replaced by the brave value, 0.7.
    for (const Case c : {Case{30.f, 0.1f}, Case{60.f, 0.7f}}) {
        SCOPED_TRACE(c.distance);
        auto &animal = engine::GameObject::Create("Deer");
        animal.transform().SetPosition(Vector3(0.f, 0.f, c.distance));
        auto &agent = animal.AddComponent<engine::NavMeshAgent>();
        auto &brain = animal.AddComponent<game::AnimalBrain>();
        brain.confidence = 0.1f;
        brain.brave = 0.7f;
        animal.AddComponent<game::AnimalCollider>();
        engine::Engine::StepFrame(stagetest::kStep);
        EXPECT_EQ(brain.confidence, c.confidence);
        // Expected in both cases: the agent's settings don't depend on the distance, unlike the
        // confidence.
        EXPECT_EQ(agent.acceleration(), game::AnimalCollider::kAcceleration);
        EXPECT_EQ(agent.angularSpeed(), game::AnimalCollider::kAngularSpeed);
        engine::Object::DestroyImmediate(&animal);
    }
}

} // namespace
