// Whole-game runs of the sight: the crosshair sits where the shot's ray leaves the screen, for every weapon, and the
// scoped rifle shows its scope view at full aim and the plain view after the shot.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/foundation/save/SaveData.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/Sight.h"
#include "game/stage/StagePanel.h"
#include "game/stage/WeaponScript.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Player.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::GameManager;

/// The camera whose picture is on top: the enabled camera of the highest depth.
engine::Camera *ShownCamera() {
    engine::Camera *top = nullptr;
    for (engine::Camera *c : engine::Camera::allCameras()) {
        if (c->isActiveAndEnabled() && !c->targetTexture && (!top || c->depth >= top->depth))
            top = c;
    }
    return top;
}

/// Where the player sees the weapon's aim ray leave the screen: a point far along it, seen by the shown camera.
Vector2 RayOnScreen(const game::WeaponScript &weapon) {
    const Vector3 far = weapon.ray.origin + weapon.ray.direction * 50.f;
    const Vector3 at = ShownCamera()->WorldToScreenPoint(far);
    return Vector2(at.x, at.y);
}

game::Sight &SightOnScreen() {
    auto *panel = game::BattlePanel::instance.Get();
    EXPECT_NE(panel, nullptr);
    auto *sight = panel->GetComponent<game::Sight>();
    EXPECT_NE(sight, nullptr);
    return *sight;
}

struct Armed {
    e2e::TempDataDir data;
    e2e::GameRun run;
    GameManager &gm;
    explicit Armed(int weapon) : data(fmt::format("sight-{}", weapon)), run(data.path()), gm(GameManager::Instance()) {
        run.Frames(2);
        game::SaveData::Instance()->nowSelectWeapon = weapon;
        game::StagePanel::Current()->btn_PlayClick();
        run.Seconds(1.5); // the hand-over and the gun camera's slide into place
    }
};

class SightRun : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override { engine::Input::Reset(); }
};

TEST_P(SightRun, CrosshairMarksWhereTheShotsRayLeavesTheScreen) {
    Armed a(GetParam());
    game::WeaponScript *weapon = a.gm.nowWeapon.Get();
    ASSERT_NE(weapon, nullptr);
    ASSERT_EQ(weapon->mData.id, GetParam());
    game::Sight &sight = SightOnScreen();
    ASSERT_TRUE(sight.crosshair);
    // A sight whose red dot sits off the middle of the view: the crosshair follows it, not the screen's middle.
    if (weapon->weaponType != game::WeaponType::SR && weapon->redpoint)
        weapon->redpoint->SetLocalPosition(Vector3(0.9f, -0.6f, 10.f));
    // The view turned a little by the finger, then at rest.
    e2e::Player player(a.run);
    player.Drag({640.f, 360.f}, {700.f, 400.f}, 10);
    a.run.Frames(2);
    ASSERT_TRUE(sight.crosshair->activeInHierarchy()) << "the crosshair shows while not aiming";
    const Vector2 cross = e2e::Player::ScreenCentre(*sight.crosshair);
    const Vector2 ray = RayOnScreen(*weapon);
    EXPECT_NEAR(cross.x, ray.x, 0.5f) << weapon->mData.name;
    EXPECT_NEAR(cross.y, ray.y, 0.5f) << weapon->mData.name;
    EXPECT_FALSE(sight.scope->activeInHierarchy());

    // Held to full aim: the view keeps its zoom (no wider camera takes over), the scoped rifle shows its scope with
    // the lens's middle on the ray.
    engine::Input::Feed(engine::InputEvent::TouchDown(0, {640.f, 360.f}));
    for (int i = 0; i < 200 && !weapon->isReadyToAimbeFire; ++i)
        a.run.Frames(1);
    ASSERT_TRUE(weapon->isReadyToAimbeFire);
    a.run.Frames(3);
    engine::Camera *shown = ShownCamera();
    EXPECT_LE(shown->fieldOfView, weapon->defaultFov - 1.f) << "the view stays zoomed in at full aim";
    if (weapon->weaponType == game::WeaponType::SR) {
        EXPECT_TRUE(sight.scope->activeInHierarchy());
        EXPECT_FALSE(sight.crosshair->activeInHierarchy());
        engine::Transform *lens = sight.scope->transform().Find("Lens");
        ASSERT_NE(lens, nullptr);
        const Vector2 middle = e2e::Player::ScreenCentre(lens->gameObject());
        const Vector2 scoped = RayOnScreen(*weapon);
        EXPECT_NEAR(middle.x, scoped.x, 0.5f);
        EXPECT_NEAR(middle.y, scoped.y, 0.5f);
    } else {
        EXPECT_TRUE(sight.crosshair->activeInHierarchy());
        EXPECT_FALSE(sight.scope->activeInHierarchy());
    }
    engine::Input::Feed(engine::InputEvent::TouchUp(0, {640.f, 360.f}));
    a.run.Seconds(1.0);
    EXPECT_FALSE(sight.scope->activeInHierarchy()) << "the scope goes with the shot";
    EXPECT_TRUE(sight.crosshair->activeInHierarchy());
    EXPECT_EQ(ShownCamera(), weapon->gunCamera.Get()) << "the plain view is back after the shot";
}

INSTANTIATE_TEST_SUITE_P(EveryWeapon, SightRun, ::testing::Values(0, 1, 2, 3, 4, 5));

} // namespace
