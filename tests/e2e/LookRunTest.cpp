// Whole-game run of the look: a finger move turns the view by about the same before and during the aim's slow
// motion, and the view comes to rest soon after the finger does.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "game/stage/CameraControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"
#include "game/stage/WeaponScript.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Player.h"

namespace {

using engine::Vector2;
using game::GameManager;

float Yaw(const game::CameraControl &look) {
    return game::CameraControl::ClampAngle(look.transform().localEulerAngles().y);
}

/// How a finger move turned the view: by the time the finger had rested 0.2 s of real time, and in all.
struct Turn {
    float soon = 0.f, total = 0.f;
};

/// Moves the held mouse `dx` pixels over 10 frames, then rests it; the yaw turned is measured from the move's start.
Turn MoveAndRest(e2e::GameRun &run, const game::CameraControl &look, Vector2 &at, float dx) {
    const float start = Yaw(look);
    for (int i = 0; i < 10; ++i) {
        at.x += dx / 10.f;
        engine::Input::Feed(engine::InputEvent::MouseMove(at));
        run.Frames(1);
    }
    Turn t;
    run.Frames(10); // 0.2 s of real time
    t.soon = Yaw(look) - start;
    run.Frames(100);
    t.total = Yaw(look) - start;
    return t;
}

/// Plays the first stage and lets its gun rig come up; false when the rig is missing.
bool StartStage(e2e::GameRun &run) {
    run.Frames(2);
    game::StagePanel::Current()->btn_PlayClick();
    run.Seconds(1.5);
    const GameManager &gm = GameManager::Instance();
    return gm.cameraControl && gm.nowWeapon;
}

TEST(LookRun, AFingerMoveTurnsTheViewAlikeInSlowMotionAndStopsWithTheFinger) {
    e2e::TempDataDir data("look-follow");
    e2e::GameRun run(data.path());
    ASSERT_TRUE(StartStage(run));
    GameManager &gm = GameManager::Instance();
    const game::CameraControl &look = *gm.cameraControl;

    Vector2 at{640.f, 360.f};
    engine::Input::Feed(engine::InputEvent::MouseMove(at));
    engine::Input::Feed(engine::InputEvent::MouseDown(0, at));
    run.Frames(1);
    ASSERT_FALSE(gm.nowWeapon->isReadyToAimbeFire) << "the aim is still rising";
    const Turn before = MoveAndRest(run, look, at, -20.f);
    ASSERT_TRUE(gm.nowWeapon->isReadyToAimbeFire) << "the aim has completed: slow motion";
    const Turn slow = MoveAndRest(run, look, at, -20.f);
    engine::Input::Feed(engine::InputEvent::MouseUp(0, at));
    run.Frames(2);

    EXPECT_LT(before.total, -1.f) << "a move to the left turns the view left";
    EXPECT_NEAR(slow.total / before.total, 1.f, 0.35f) << "about the same turn in slow motion";
    EXPECT_NEAR(before.soon / before.total, 1.f, 0.1f) << "the view rests soon after the finger";
    EXPECT_NEAR(slow.soon / slow.total, 1.f, 0.1f) << "also in slow motion";
    engine::Input::Reset();
}

TEST(LookRun, AFingerHeldAtAScreenEdgeTurnsTheViewThroughTheSlowMotionUpToTheLimit) {
    e2e::TempDataDir data("look-edge");
    e2e::GameRun run(data.path());
    e2e::Player me(run);
    ASSERT_TRUE(StartStage(run));
    GameManager &gm = GameManager::Instance();
    const game::CameraControl &look = *gm.cameraControl;
    struct Edge {
        const char *side;
        float x;
        float limit;
    };
    // The right limit first, then across the whole turning range to the left one.
    for (const Edge &edge : {Edge{"right", 1270.f, look.maxYValue}, Edge{"left", 10.f, look.minYValue}}) {
        const float start = Yaw(look);
        engine::Input::Feed(engine::InputEvent::TouchDown(0, Vector2(edge.x, 360.f)));
        run.Seconds(1.5);
        const float early = Yaw(look);
        EXPECT_TRUE(gm.nowWeapon->isReadyToAimbeFire) << edge.side << ": the held finger has aimed, the game is slow";
        run.Seconds(3.5);
        const float held = Yaw(look);
        engine::Input::Feed(engine::InputEvent::TouchUp(0, Vector2(edge.x, 360.f)));
        run.Frames(20);
        EXPECT_GT(std::abs(early - start), 5.f) << edge.side << ": the view turns within a second and a half";
        EXPECT_NEAR(held, edge.limit, 0.01f) << edge.side << ": five seconds at the edge reach the limit and stop";
        EXPECT_NEAR(Yaw(look), held, 0.01f) << edge.side << ": the view rests once the finger lifts";
    }
    me.HoldAt(Vector2(1270.f, 360.f), 0.5);
    EXPECT_GT(Yaw(look), look.minYValue + 1.f) << "a short hold at the edge turns the view back";
    engine::Input::Reset();
}

} // namespace
