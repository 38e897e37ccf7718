// A river stage played with the finger from the moving boat: the fish that leap out of the water are shot in the
// air, then the targets floating by, until the third star.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/foundation/save/SaveData.h"
#include "game/stage/BirdBase.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/Launch.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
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
    void TearDown() override { engine::Input::Reset(); }
};

TEST_F(RiverRun, StageThreeIsWonByShootingTheLeapingFishFromTheBoat) {
    e2e::TempDataDir data("river-run");
    e2e::WriteSave(data.path(), 2);
    engine::LogCapture log;
    e2e::GameRun run(data.path());
    e2e::Player me(run);
    GameManager &gm = GameManager::Instance();
    run.Frames(2);
    ASSERT_EQ(gm.NowLevel(), 3);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "场景3H");
    const std::vector<engine::Ref<game::BirdBase>> river = game::WaveManager::_instance->fishes;
    const int fish = Alive(river);
    ASSERT_GT(fish, 0) << "the river holds fish";
    ASSERT_TRUE(me.Tap(*game::StagePanel::Current()->btn_Play));
    run.Seconds(1.1);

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
    // The deer on the banks log when a wander point falls where they cannot walk, as their movement does by design.
    e2e::ExpectOnlyErrorsAbout(log, {e2e::kAdvertNote, "生成位置出去了或者在不能行走的地方"});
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
