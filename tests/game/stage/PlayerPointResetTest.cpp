/*
 * Checks how a stage root, when it is enabled, picks the start point for the current level and
 * puts the camera there. The spawner and the start component share one root object, and enabling
 * it both fills the stage with animals and places the camera. Enabling it again must not spawn
 * twice, while a reset returns a camera that has drifted away.
 */
#include "game/stage/PlayerPointReset.h"
#include "engine/render/Camera.h"
#include "tests/game/stage/StageTestSupport.h"

using game::PlayerPointReset;

namespace {

class PlayerPointResetTest : public stagetest::StageTest {};

TEST_F(PlayerPointResetTest, PlacesTheCameraOnceAndResetPutsItBack) {
    auto &cam = engine::GameObject::Create("SceneCamera").AddComponent<engine::Camera>();
    gm->sceneCamera = &cam;
    gm->SetNowLevel(4); // start point 2
    engine::GameObject &ground = MakeGround();
    auto &p1 = engine::GameObject::Create("P1");
    auto &p2 = engine::GameObject::Create("P2");
    p2.transform().SetPosition(engine::Vector3(5.f, 0.f, -30.f));
    p2.transform().SetEulerAngles(engine::Vector3(0.f, 20.f, 0.f));

    auto &root = engine::GameObject::Create("StageRoot");
    // The root stays inactive until the spawner's ground and the list of start points are set,
    // because enabling it uses them at once.
    root.SetActive(false);
    auto &w = root.AddComponent<game::WaveManager>();
    w.ground = &ground.transform();
    w.sw = w.sh = stagetest::kGroundHalf;
    auto &start = root.AddComponent<PlayerPointReset>();
    start.transforms = {&p1.transform(), &p2.transform()};
    root.SetActive(true);

    EXPECT_EQ(start.M_ExitPoint, p2.transform().position());
    // The start point is at (5, 0, -30), and the camera stands 2 units above it.
    EXPECT_EQ(cam.transform().position(), engine::Vector3(5.f, 2.f, -30.f));
    // Taken right after the first enabling, without a frame step, as the number that must not grow
    // below.
    size_t animals = w.GetAllEnemy().size();
    EXPECT_GT(animals, 0u);
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(w.GetAllEnemy().size(), animals) << "re-enabling the root spawns nothing again";

    engine::Engine::StepFrames(100, stagetest::kStep); // the drift moves the camera toward z 15
    EXPECT_GT(cam.transform().position().z, -30.f);
    start.Reset();
    EXPECT_EQ(cam.transform().position(), engine::Vector3(5.f, 2.f, -30.f));
    // The reset also hangs the camera under the stage controller, so whatever moved it no longer
    // carries it.
    EXPECT_EQ(cam.transform().parent(), &gm->transform());
}

TEST_F(PlayerPointResetTest, LevelAskingForAMissingStartPointIsReported) {
    gm->SetNowLevel(4); // start point 2, but the scene has one
    auto &p1 = engine::GameObject::Create("P1");
    auto &root = engine::GameObject::Create("StageRoot");
    root.SetActive(false);
    auto &start = root.AddComponent<PlayerPointReset>();
    start.transforms = {&p1.transform()};
    // Capture begins before the root is enabled, since the message is logged during that call.
    engine::LogCapture log;
    root.SetActive(true);
    EXPECT_TRUE(log.ContainsPart("field \"transforms\": level 4 needs start point 2, the scene has 1"));
}

} // namespace
