/*
 * Checks how ScemeMove moves the camera in answer to fed input. The fixture makes a camera tagged
 * MainCamera and a second object holding ScemeMove, which is handed no reference to that camera.
 * The test feeds key and wheel events, steps the engine and reads the camera's transform.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/devtools/ViewerTools.h"
#include "tests/support/GameFixture.h"

namespace game::devtools {
namespace {

class ViewerCameraTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::GameObject &eye = engine::GameObject::Create("Main Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<engine::Camera>();
        camera = &eye.transform();
        engine::GameObject::Create("Viewer").AddComponent<ScemeMove>();
    }
    engine::Transform *camera = nullptr;
};

TEST_F(ViewerCameraTest, SpaceClimbsUntilTheSkyAndTheWheelNeverDivesBelowTheGround) {
    camera->SetPosition({0, 10, 0});
    engine::Input::Feed(engine::InputEvent::KeyDown(engine::KeyCode::Space));
    engine::Engine::StepFrame(0.02);
    // One unit up and one back per frame at the defaults.
    EXPECT_NEAR(camera->position().y, 11, 1e-4f);
    EXPECT_NEAR(camera->position().z, -1, 1e-4f);
    // Sixty more steps of one unit would take 11 to 71, so an exact 50 shows the climb being
    // stopped.
    engine::Engine::StepFrames(60, 0.02);
    EXPECT_FLOAT_EQ(camera->position().y, 50);
    // The key counts as held until this event, so it must come before the wheel check.
    engine::Input::Feed(engine::InputEvent::KeyUp(engine::KeyCode::Space));
    engine::Engine::StepFrame(0.02);

    camera->SetPosition({0, 5, 0});
    engine::Input::Feed(engine::InputEvent::Scroll({0, 1}));
    engine::Engine::StepFrame(0.02);
    EXPECT_FLOAT_EQ(camera->position().y, 5);
    EXPECT_NEAR(camera->position().z, 10, 1e-4f);
}

} // namespace
} // namespace game::devtools
