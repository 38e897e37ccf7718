// The perfect-player run: every level from 1 to 30 played headless by a sure shot (real touches, head shots, the
// most score per bullet first) with the best weapon a player who won the levels before could own by then.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/AnimalState.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/StagePanel.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/WaveManager.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Player.h"
#include "tests/e2e/Screens.h"

namespace {

using game::GameManager;
using game::GameState;

constexpr int kLevels = 30;
constexpr int kStartMoney = 3000;
// The least share of the score basis a ride target's hit pays.
constexpr float kRideShare = 0.1f;
const std::vector<std::string> kRideTags{"Duck", "Trochilidae", "qiqiu", "qiqiu2", "yuantong", "jiuping"};

/// The weapons a player can have for a level, the ones whose price the coins of the earlier wins (and the starting
/// purse) pay: the fullest magazine first, the stronger weapon between equals.
std::vector<const game::MyWeaponData *> Affordable(int coins) {
    std::vector<const game::MyWeaponData *> out;
    for (int id = 0; id < 64; ++id) {
        const game::MyWeaponData *w = game::MyData::GetMyWeaponDataByID(id);
        if (w && w->money <= coins)
            out.push_back(w);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto *a, const auto *b) {
        return a->bulletCount != b->bulletCount ? a->bulletCount > b->bulletCount : a->power > b->power;
    });
    return out;
}

/// Score of a kill per bullet it takes with head shots.
float ValuePerBullet(const game::GroundAniBase &animal, float power) {
    const int bullets = std::max(1, int(std::ceil(float(animal.maxHP()) / (2.f * power))));
    return float(animal.money()) / float(bullets);
}

struct Row {
    int level = 0;
    std::string weapon;
    bool won = false;
    std::string story;
};

/// Plays the launched stage as a sure shot until it is won or the magazine is empty; no continues.
Row PlayPerfectly(e2e::GameRun &run, int level, const game::MyWeaponData &weapon) {
    GameManager &gm = GameManager::Instance();
    e2e::Player player(run);
    int shots = 0;
    // Taken now: behind the success panel the next level's scene, with its own spawner, is already loading.
    const int basis = game::WaveManager::_instance ? game::WaveManager::_instance->sumAttack : -1;
    auto over = [&] { return gm.gameState != GameState::Battle || gm.nowStar >= 3 || gm.BulletNumber() == 0; };
    bool rideMissed = false; // the last try found no fish or ride target to shoot
    for (int attempt = 0; attempt < 60 && !over(); ++attempt) {
        auto animals = e2e::Player::AnimalsInReach();
        // A charging animal first (its attack loses the stage), then the most score per bullet.
        std::stable_sort(animals.begin(), animals.end(), [&](auto *a, auto *b) {
            const bool ca = a->CurrentState() == game::AnimalState::runtoattack;
            const bool cb = b->CurrentState() == game::AnimalState::runtoattack;
            if (ca != cb)
                return ca;
            return ValuePerBullet(*a, weapon.power) > ValuePerBullet(*b, weapon.power);
        });
        const int before = gm.BulletNumber();
        // On the river a ride target pays a tenth or a fifth of the basis a bullet: worth more than a big animal
        // that takes several.
        const bool river = gm.NowLevel() % 3 == 0;
        const bool animalFirst =
            !animals.empty() && (animals.front()->CurrentState() == game::AnimalState::runtoattack ||
                                 ValuePerBullet(*animals.front(), weapon.power) >= kRideShare * float(basis));
        if (river && !animalFirst && !rideMissed) {
            // The animals of the list may be gone once the finger has waited: look again after a miss.
            rideMissed = !player.ShootLeapingFish(1.0) && !player.ShootRideTarget(kRideTags, 3.0);
        } else if (!animals.empty()) {
            rideMissed = false;
            game::GroundAniBase &animal = *animals.front();
            if (animal.transform().Find("head"))
                player.ShootAnimalInTheHead(animal);
            else
                player.ShootAnimal(animal);
        } else if (!e2e::Player::FishInReach().empty()) {
            player.ShootLeapingFish(4.0);
        } else if (river) {
            // On the river the ride brings its targets: fish, ducks, balloons, crates, boats and drones.
            if (!player.ShootLeapingFish(2.0))
                player.ShootRideTarget(kRideTags, 4.0);
        } else {
            run.Seconds(0.5);
        }
        shots += gm.BulletNumber() < before;
        run.Seconds(0.4);
    }
    for (int frame = 0; frame < 300 && !e2e::Shown<game::SuccessPanel>(game::UIPanelType::SuccessPanel); ++frame)
        run.Frames(1);
    Row row;
    row.level = level;
    row.weapon = weapon.name;
    row.won = gm.gameState == GameState::Success;
    row.story = fmt::format("score {:5} of {:5} ({:3.0f} %), stars {}, shots {}, state {}", gm.NowScore(), basis,
                            basis > 0 ? 100.f * float(gm.NowScore()) / float(basis) : 0.f, gm.nowStar, shots,
                            int(gm.gameState));
    return row;
}

TEST(WinnableRun, EveryLevelOneToThirtyIsWonByASureShotWithAWeaponHeCanOwn) {
    std::vector<Row> table;
    int coins = kStartMoney;
    for (int level = 1; level <= kLevels; ++level) {
        // The weapons the player can own by then, the fullest magazine first, until one wins the level.
        std::vector<const game::MyWeaponData *> weapons{game::MyData::GetMyWeaponDataByID(0)};
        for (size_t k = 0; k < weapons.size(); ++k) {
            e2e::TempDataDir data(fmt::format("winnable-{}", level));
            e2e::WriteSave(data.path(), level - 1);
            e2e::GameRun run(data.path());
            run.Frames(2);
            ASSERT_EQ(GameManager::Instance().NowLevel(), level);
            if (k == 0)
                weapons = Affordable(coins); // the tables are loaded once the game runs
            game::SaveData::Instance()->nowSelectWeapon = weapons[k]->id;
            game::StagePanel::Current()->btn_PlayClick();
            run.Seconds(1.5);
            Row row = PlayPerfectly(run, level, *weapons[k]);
            engine::Input::Reset();
            if (row.won || k + 1 == weapons.size()) {
                if (row.won)
                    coins += GameManager::Instance().NowScore();
                table.push_back(row);
                break;
            }
        }
    }
    std::string report = "level weapon          result  story\n";
    for (const Row &r : table)
        report += fmt::format("{:5} {:15} {:7} {}\n", r.level, r.weapon, r.won ? "won" : "LOST", r.story);
    std::fputs(report.c_str(), stdout);
    for (const Row &r : table)
        EXPECT_TRUE(r.won) << "level " << r.level << " with the " << r.weapon << ": " << r.story;
}

} // namespace
