/*
 * Checks the moving rig that takes over the scene camera and the river track that is laid ahead of
 * it. The fixture builds a rig with a reference point and hands the camera to the stage
 * controller. Starting the launch places the camera, and after a short delay the rig carries it
 * forward along z. The track watches the rig's position and places its next segment as the rig
 * advances.
 */
#include "game/stage/Launch.h"
#include "engine/render/Camera.h"
#include "game/stage/HuntSceneManager.h"
#include "tests/game/stage/StageTestSupport.h"

using game::HuntSceneManager;
using game::Launch;

namespace {

class LaunchTest : public stagetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        camera = &engine::GameObject::Create("SceneCamera").AddComponent<engine::Camera>();
        gm->sceneCamera = camera;
        auto &rig = engine::GameObject::Create("Boat");
        launch = &rig.AddComponent<Launch>();
        launch->speed = 4.f;
        // The reference point sits 2 units above the rig. With the rig at the origin, the
        // hand-over must put the camera at (0, 2, 0).
        auto &ref = engine::GameObject::Create("canzhaowu", &rig.transform());
        ref.transform().SetLocalPosition(engine::Vector3(0.f, 2.f, 0.f));
        launch->canzhaowu = &ref;
        engine::Engine::StepFrame(stagetest::kStep);
    }
    engine::Camera *camera = nullptr;
    Launch *launch = nullptr;
};

TEST_F(LaunchTest, HandOverCarriesTheCameraAtTheScenesSpeed) {
    launch->LaunchReadToStart();
    EXPECT_EQ(gm->gameState, game::GameState::Battle);
    EXPECT_EQ(camera->transform().position(), engine::Vector3(0.f, 2.f, 0.f));
    EXPECT_FALSE(launch->isStart);
    engine::Engine::StepFrames(6, stagetest::kStep); // past the 0.1 s delay
    ASSERT_TRUE(launch->isStart);
    EXPECT_EQ(camera->transform().parent(), &launch->transform());
    // Measured after the hand-over, so the frames before this point do not count. 250 frames of
    // 0.02 s at speed 4 give 5 s and 20 units.
    float z0 = camera->transform().position().z;
    engine::Engine::StepFrames(250, stagetest::kStep); // 5 s
    EXPECT_NEAR(camera->transform().position().z - z0, 20.f, 0.1f);
}

TEST_F(LaunchTest, RiverTrackLaysSegmentsAheadOfTheBoat) {
    auto make = [](const char *name, bool active) {
        auto &go = engine::GameObject::Create(name);
        go.SetActive(active);
        return &go;
    };
    auto &trackObj = engine::GameObject::Create("RiverTrack");
    // The track stays inactive while its fields are filled in, so it does not begin without its
    // boat and segment models.
    trackObj.SetActive(false);
    auto &track = trackObj.AddComponent<HuntSceneManager>();
    track.boat = &launch->transform();
    track.senceModle = make("RiverSegment", false);
    track.senceModle1 = make("BackgroundSegment", false);
    track.startSenceObj = make("River", true);
    track.startSenceObj1 = make("Background", true);
    trackObj.SetActive(true);
    engine::Engine::StepFrame(stagetest::kStep);
    EXPECT_EQ(track.bg.size(), 4u) << "four background copies at start";
    EXPECT_EQ(track.senceModelIndex, 1) << "the first step comes at once";
    ASSERT_TRUE(track.NextSenceObject);
    EXPECT_FLOAT_EQ(track.NextSenceObject->transform().position().z, track.senceWeigth);

    launch->LaunchStart();
    const float W = track.senceWeigth;
    // At 4 units a second the boat passes 2W/3 (the second step) after about 21 s and 5W/3 after about 53 s.
    engine::Engine::StepFrames(static_cast<int>((W * 5.f / 3.f + 2.f) / 4.f / stagetest::kStep), stagetest::kStep);
    // The run covers 5W/3 plus 2 units, just past the third step. The first step came at the start
    // and the second at 2W/3, so the index is 3 and the newest segment lies at 3W, as index 1 lay
    // at W.
    EXPECT_EQ(track.senceModelIndex, 3);
    ASSERT_TRUE(track.NextSenceObject);
    EXPECT_FLOAT_EQ(track.NextSenceObject->transform().position().z, 3.f * W);
    EXPECT_TRUE(track.NextSenceObject->activeSelf());
}

TEST_F(LaunchTest, StillRigNeverStepsTheTrackAgain) {
    launch->speed = 0.f;
    launch->LaunchStart();
    float z = launch->transform().position().z;
    engine::Engine::StepFrames(500, stagetest::kStep);
    // An exact comparison is right here: with speed 0 nothing may be added to z in 10 s, not even
    // a rounding error.
    EXPECT_EQ(launch->transform().position().z, z);
}

} // namespace
