/*
 * Checks the switch between normal and night view, which acts on three things at once: the stage's
 * main light, two image effects on the gun camera, and the materials of the animals under the
 * spawner. The fixture builds the light, the spawner, the animals and the switch, but no gun rig.
 * A test that needs the effects adds the rig itself, because without one the switch changes only
 * the light and its own state. Going back to normal must restore each of them.
 */
#include "engine/BuildSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/save/SaveData.h"
#include "game/stage/CameraNightVisionManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/WeaponScript.h"
#include "tests/game/stage/StageTestSupport.h"

using game::CameraNightVisionManager;
using State = game::CameraNightVisionManager::State;

namespace {

// A scene camera with the switch, a stage spawner with its main light, two animals under the spawner and one
// outside it.
class NightVisionTest : public stagetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        // Every test starts from a default save, so nothing stored by an earlier one can leak in.
        // TearDown drops it again.
        game::SaveData::SetInstance(game::SaveData{});
        spawner = &MakeSpawner(nullptr);
        light = &engine::GameObject::Create("Directional Light").AddComponent<engine::Light>();
        // This is the value that normal mode has to restore. Night mode lowers it to 0.5, so a
        // fixed normal level other than 1.5 would be noticed.
        light->intensity = 1.5f;
        // The switch reaches the light through the spawner, so the link must be set before the
        // mode changes.
        spawner->mainLight = light;
        auto &cam = engine::GameObject::Create("SceneCamera");
        cam.AddComponent<engine::Camera>();
        vision = &cam.AddComponent<CameraNightVisionManager>();
        for (const char *name : {"Boar_fixed", "Deer_fixed"})
            animals.push_back(Animal(&spawner->transform(), name));
        // It has no parent and so lies outside the spawner, which makes it the control for who is
        // turned.
        outsider = Animal(nullptr, "Wolf_fixed");
        engine::Engine::StepFrame(stagetest::kStep);
    }
    void TearDown() override {
        StageTest::TearDown();
        game::SaveData::ResetInstance();
    }
    // Copies an animal template under the given parent, or under none when it is null. The body is
    // checked here because Look reads its renderer.
    game::GroundAniBase *Animal(engine::Transform *parent, const std::string &name) {
        auto templ = engine::Resources::Load<engine::GameObject>("EnemyPrefab/My/GroundAnimal/" + name);
        EXPECT_TRUE(templ);
        auto *a = engine::Instantiate(*templ, parent, true).GetComponent<game::GroundAniBase>();
        EXPECT_NE(a, nullptr);
        EXPECT_NE(a->body(), nullptr);
        return a;
    }
    /// A gun rig under the scene camera, as Play builds it, with its gun camera.
    engine::GameObject &AddRig() {
        auto &rig = engine::GameObject::Create("Rig");
        // The rig hangs under the camera that carries the switch, and the gun camera under the
        // rig, so both are found below the switch's own object.
        rig.transform().SetParent(&vision->transform(), false);
        auto &gunCam = engine::GameObject::Create("GunCamera");
        gunCam.transform().SetParent(&rig.transform(), false);
        rig.AddComponent<game::WeaponScript>().gunCamera = &gunCam.AddComponent<engine::Camera>();
        return gunCam;
    }
    // Returns the shared material, so that comparing pointers tells whether the renderer uses the
    // animal's normal or its night-vision material.
    static std::shared_ptr<engine::Material> Look(game::GroundAniBase *a) {
        return a->body()->GetComponent<engine::Renderer>()->sharedMaterial();
    }

    game::WaveManager *spawner = nullptr;
    engine::Light *light = nullptr;
    CameraNightVisionManager *vision = nullptr;
    std::vector<game::GroundAniBase *> animals;
    game::GroundAniBase *outsider = nullptr;
};

TEST_F(NightVisionTest, NightModeDimsTheLightPutsTheEffectsOnTheGunCameraOnceAndTurnsEveryListedTarget) {
    ASSERT_EQ(CameraNightVisionManager::Instance(), vision);
    EXPECT_EQ(vision->state, State::normal);
    // Added after the fixture's frame, so the switch has to find the gun camera when the mode
    // changes and not only at its start.
    engine::GameObject &gunCam = AddRig();

    vision->TurnToNightMode();
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    EXPECT_EQ(vision->state, State::night);
    // Both effects are created by the first switch to night. The rig had only a camera, so a count
    // of one means that each was added once.
    auto tv = gunCam.GetComponents<engine::AnalogTvEffect>();
    auto balance = gunCam.GetComponents<engine::WhiteBalanceEffect>();
    ASSERT_EQ(tv.size(), 1u);
    ASSERT_EQ(balance.size(), 1u);
    EXPECT_TRUE(tv[0]->enabled());
    EXPECT_TRUE(balance[0]->enabled());
    EXPECT_FLOAT_EQ(tv[0]->scanlineCount, 2000.f);
    EXPECT_FLOAT_EQ(tv[0]->scale, 1.f);
    EXPECT_FLOAT_EQ(tv[0]->noiseIntensity, 0.32f);
    EXPECT_FLOAT_EQ(tv[0]->scanlineIntensity, 0.8f);
    EXPECT_FLOAT_EQ(tv[0]->distortion, -0.8f);
    EXPECT_FLOAT_EQ(tv[0]->cubicDistortion, 0.97f);
    EXPECT_EQ(balance[0]->mode, engine::WhiteBalanceEffect::Mode::Simple);
    EXPECT_EQ(balance[0]->white, engine::Color(0.98f, 0.47f, 0.88f, 1.f));
    for (auto *a : animals) {
        ASSERT_NE(a->nightvisionmat(), nullptr);
        EXPECT_EQ(Look(a), a->nightvisionmat()) << a->name();
    }
    EXPECT_EQ(Look(outsider), outsider->normalmat()) << "only the spawner's own children change their look";

    vision->TurnToNarmal();
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_EQ(vision->state, State::normal);
    // The effects are switched off but stay on the camera. The pointers taken above therefore stay
    // valid and serve the second night.
    EXPECT_FALSE(tv[0]->enabled());
    EXPECT_FALSE(balance[0]->enabled());
    for (auto *a : animals)
        EXPECT_EQ(Look(a), a->normalmat()) << a->name();

    // The second night must reuse those same two components. Adding new ones would leave two of
    // each on the camera and apply the effect twice.
    vision->TurnToNightMode();
    EXPECT_EQ(gunCam.GetComponents<engine::AnalogTvEffect>().size(), 1u) << "a second night re-enables, adds nothing";
    EXPECT_EQ(gunCam.GetComponents<engine::WhiteBalanceEffect>().size(), 1u);
    EXPECT_TRUE(tv[0]->enabled());
    EXPECT_TRUE(balance[0]->enabled());
}

TEST_F(NightVisionTest, WithoutAGunRigOnlyTheLightAndTheStateChange) {
    vision->TurnToNightMode();
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    EXPECT_EQ(vision->state, State::night);
    for (auto *a : animals)
        EXPECT_EQ(Look(a), a->normalmat());

    // The animals are put into their night look by hand, so that a call from the switch back to
    // normal would show. They must keep it.
    for (auto *a : animals)
        a->TurnToNightVisionMode();
    vision->TurnToNarmal();
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_EQ(vision->state, State::normal);
    for (auto *a : animals)
        EXPECT_EQ(Look(a), a->nightvisionmat()) << "without a rig the targets are not called";
}

TEST_F(NightVisionTest, ArrowKeysSwitchInDevelopmentBuildsOnly) {
    // The key is fed before the step, so the switch sees it as pressed in that frame.
    engine::Input::Feed(engine::InputEvent::KeyDown(engine::KeyCode::UpArrow));
    engine::Engine::StepFrame(stagetest::kStep);
    // The expected state depends on the build: in a release build the key does nothing and the
    // view stays normal.
    EXPECT_EQ(vision->state, engine::build::kDevelopmentBuild ? State::night : State::normal);
    engine::Input::Feed(engine::InputEvent::KeyUp(engine::KeyCode::UpArrow));
    engine::Input::Feed(engine::InputEvent::KeyDown(engine::KeyCode::DownArrow));
    engine::Engine::StepFrame(stagetest::kStep);
    // Holds in both builds: in development the down key switches back, and in a release the view
    // never left normal.
    EXPECT_EQ(vision->state, State::normal);
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
}

} // namespace
