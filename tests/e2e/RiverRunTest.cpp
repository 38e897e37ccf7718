// A river stage played with the finger from the moving boat: the fish that leap out of the water are shot in the
// air, then the targets floating by, until the third star.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/foundation/save/SaveData.h"
#include "game/stage/BirdBase.h"
#include "game/stage/DuckAnimal.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/Launch.h"
#include "game/stage/Qiqiu.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/Tongzi.h"
#include "game/stage/WaveManager.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Player.h"
#include "tests/e2e/Screens.h"

namespace {

using game::GameManager;
using game::GameState;

/// Fish of a list still alive, in the water or in the air.
int Alive(const std::vector<engine::Ref<game::BirdBase>> &fish) {
    int left = 0;
    for (const auto &f : fish)
        left += f && !f->isDeath ? 1 : 0;
    return left;
}

class RiverRun : public ::testing::Test {
  protected:
    void TearDown() override {
        run_.reset();
        engine::Input::Reset();
    }

    /// Launches the game on a save whose next stage is `level`: its scene behind the menu, errors logged from here on.
    void Launch(int level, const std::string &name) {
        data_.emplace(name);
        e2e::WriteSave(data_->path(), level - 1);
        log_.emplace();
        run_.emplace(data_->path());
        me_.emplace(*run_);
        run_->Frames(2);
        ASSERT_EQ(GameManager::Instance().NowLevel(), level);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "场景3H");
    }
    /// Taps Play; the boat is under way.
    void Ride() {
        ASSERT_TRUE(me_->Tap(*game::StagePanel::Current()->btn_Play));
        run_->Seconds(1.1);
    }
    /// Every hummingbird burst of the ride logs this line, as the ride does by design.
    void ExpectNoOtherErrors() {
        e2e::ExpectOnlyErrorsAbout(*log_, {e2e::kAdvertNote, "生成位置出去了或者在不能行走的地方"});
    }

    std::optional<e2e::TempDataDir> data_;
    std::optional<engine::LogCapture> log_;
    std::optional<e2e::GameRun> run_;
    std::optional<e2e::Player> me_;
};

TEST_F(RiverRun, StageThreeIsWonByShootingTheLeapingFishFromTheBoat) {
    ASSERT_NO_FATAL_FAILURE(Launch(3, "river-run"));
    e2e::GameRun &run = *run_;
    e2e::Player &me = *me_;
    GameManager &gm = GameManager::Instance();
    const std::vector<engine::Ref<game::BirdBase>> river = game::WaveManager::_instance->fishes;
    const int fish = Alive(river);
    ASSERT_GT(fish, 0) << "the river holds fish";
    ASSERT_NO_FATAL_FAILURE(Ride());

    int shots = 0;
    for (int tries = 0; tries < 3 * fish && Alive(river) > 0 && gm.BulletNumber() > 0 && gm.nowStar < 3; ++tries) {
        shots += me.ShootLeapingFish() ? 1 : 0;
        run.Seconds(0.4);
    }
    EXPECT_EQ(Alive(river), 0) << "every fish was shot in the air";
    EXPECT_EQ(shots, fish) << "one shot a fish";
    // The fish alone fall short of the third star on this river: the ducks and barrels floating by make it up.
    for (int tries = 0; tries < 6 && gm.BulletNumber() > 0 && gm.nowStar < 3; ++tries) {
        me.ShootRideTarget({"Duck", "yuantong", "Trochilidae", "qiqiu2"}, 15.0);
        run.Seconds(0.4);
    }
    EXPECT_EQ(gm.nowStar, 3) << "score " << gm.NowScore() << " of " << game::WaveManager::_instance->sumAttack;
    run.Seconds(2.0);
    EXPECT_EQ(gm.gameState, GameState::Success);
    EXPECT_NE(e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel), nullptr);
    ExpectNoOtherErrors();
}

TEST_F(RiverRun, AShotSupplyCrateGivesItsBonusBulletsShowsThemAndLosesItsParachute) {
    ASSERT_NO_FATAL_FAILURE(Launch(12, "river-crate")); // a river stage that drops crates
    ASSERT_NO_FATAL_FAILURE(Ride());
    GameManager &gm = GameManager::Instance();
    const int before = gm.BulletNumber();
    ASSERT_TRUE(me_->ShootCrate(40.0)) << "a crate came down within reach";
    run_->Seconds(0.3);
    EXPECT_EQ(gm.BulletNumber(), before - 1 + gm.hitBoxAddBulletNum) << "the shot's bullet, then the crate's bonus";
    ASSERT_TRUE(gm.flyWordInScreen);
    EXPECT_EQ(gm.flyWordInScreen->text(), "Bullet + " + std::to_string(gm.hitBoxAddBulletNum));
    int flying = 0;
    for (const game::Qiqiu *q : engine::GameObject::FindObjectsOfType<game::Qiqiu>())
        flying += q->isparachuteFlyaAway ? 1 : 0;
    EXPECT_EQ(flying, 1) << "the shot crate's parachute flies off";
    ExpectNoOtherErrors();
}

TEST_F(RiverRun, DucksAndBarrelsFloatOnTheRiverAheadUntilTheBoatReachesThem) {
    ASSERT_NO_FATAL_FAILURE(Launch(3, "river-floaters"));
    ASSERT_NO_FATAL_FAILURE(Ride());
    e2e::GameRun &run = *run_;
    const game::Launch *boat = game::Launch::instance.Get();
    ASSERT_TRUE(boat);
    struct Kind {
        const char *name;
        int looksWithOne = 0;
        float nearest = 1e9f;
    };
    Kind ducks{"ducks"}, barrels{"barrels"};
    int looks = 0;
    auto look = [&](Kind &kind, const engine::Component &target) {
        const engine::Vector3 at = target.transform().position();
        const engine::Vector3 local = boat->transform().InverseTransformPoint(at);
        EXPECT_LT(std::abs(at.x), 12.f) << kind.name << " float on the water, not on a bank";
        kind.nearest = std::min(kind.nearest, glm::length(local));
        return local.z > 0.f && local.z < 150.f;
    };
    // A minute and a half of riding, looking every half second.
    for (double t = 0; t < 90.0; t += 0.5, run.Seconds(0.5)) {
        ++looks;
        bool duck = false, barrel = false;
        for (const game::DuckAnimal *d : engine::GameObject::FindObjectsOfType<game::DuckAnimal>())
            duck = look(ducks, *d) || duck;
        for (const game::Tongzi *b : engine::GameObject::FindObjectsOfType<game::Tongzi>())
            barrel = look(barrels, *b) || barrel;
        ducks.looksWithOne += duck ? 1 : 0;
        barrels.looksWithOne += barrel ? 1 : 0;
    }
    for (const Kind &kind : {ducks, barrels}) {
        SCOPED_TRACE(kind.name);
        EXPECT_GT(kind.looksWithOne, looks / 2) << "some float ahead most of the ride";
        EXPECT_LT(kind.nearest, 25.f) << "the boat comes up to them";
    }
}

TEST_F(RiverRun, TheBankAnimalsKeepOutOfTheWaterAndWithinReachOfTheRidingBoat) {
    for (int level : {3, 30}) {
        SCOPED_TRACE(level);
        e2e::TempDataDir data("river-bank");
        e2e::WriteSave(data.path(), level - 1);
        e2e::GameRun run(data.path());
        e2e::Player me(run);
        run.Frames(2);
        ASSERT_TRUE(me.Tap(*game::StagePanel::Current()->btn_Play));
        run.Seconds(2.0);
        const game::Launch *boat = game::Launch::instance.Get();
        ASSERT_TRUE(boat && boat->isStart) << "the ride has started";
        const float startZ = boat->transform().position().z;
        int inReach = 0, looks = 0;
        // A minute of riding: the boat goes past the land the stage started by.
        for (double t = 0; t < 60.0; t += 2.0, run.Seconds(2.0)) {
            ++looks;
            for (const game::GroundAniBase *animal : engine::GameObject::FindObjectsOfType<game::GroundAniBase>()) {
                const engine::Vector3 at = boat->transform().InverseTransformPoint(animal->transform().position());
                EXPECT_LT(at.x, -15.f) << animal->name() << " at " << t << " s is on the left bank, off the river";
            }
            inReach += e2e::Player::AnimalsInReach().empty() ? 0 : 1;
        }
        EXPECT_GT(boat->transform().position().z - startZ, 200.f) << "the boat rode on";
        EXPECT_EQ(inReach, looks) << "some animal is in reach all the ride long";
    }
}

} // namespace
