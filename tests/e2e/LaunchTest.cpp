/*
 * Runs the game twice on one temporary data folder and checks that the second run starts from what
 * the first one left there. Between the runs the save is also loaded directly, which tells a
 * failure to write it from a failure to read it back.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/IOHelper.h"
#include "game/stage/GameManager.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Screens.h"

namespace {

TEST(Launch, FirstLaunchWritesTheSaveAndTheNextLaunchReadsItBack) {
    e2e::TempDataDir data("launch");
    std::string name;
    {
        engine::LogCapture log;
        e2e::GameRun run(data.path());
        EXPECT_TRUE(std::filesystem::exists(game::GameDefines::SAVEDATA_FILENAME()));
        auto *placed = engine::GameObject::FindObjectOfType<game::GameManager>();
        ASSERT_NE(placed, nullptr) << "the stage controller comes up with the first scene";
        EXPECT_EQ(&game::GameManager::Instance(), placed);
        EXPECT_EQ(&placed->gameObject().scene(), &engine::SceneManager::PersistentScene());
        game::SaveData *record = game::SaveData::Instance();
        // Copied into the outer string so that it outlives this block; the second run must show
        // this same name.
        name = record->PlayerName();
        record->Money(4321);
        run.Frames(10);
        // The quit has to come before the block ends, because the checks below expect it to write
        // the money.
        run.Quit();
        e2e::ExpectOnlyErrorsAbout(log, {});
    }
    auto saved = game::IOHelper::GetData(game::GameDefines::SAVEDATA_FILENAME());
    ASSERT_TRUE(saved && saved.Value());
    EXPECT_EQ(saved.Value()->Money(), 4321) << "quitting saved the record";
    {
        e2e::GameRun run(data.path());
        EXPECT_EQ(game::SaveData::Instance()->Money(), 4321);
        EXPECT_EQ(game::SaveData::Instance()->PlayerName(), name);
    }
}

} // namespace
