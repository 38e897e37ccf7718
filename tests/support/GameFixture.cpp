/*
 * Boots the game before each test and afterwards puts back the engine, the content root and the
 * saved records, so no test inherits another's state.
 */
#include "tests/support/GameFixture.h"

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "game/Game.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/save/SaveManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Services.h"

namespace testsupport {

std::filesystem::path ProcessDataDir(const std::string &name) {
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

void ForgetSavedRecords() {
    game::SaveData::ResetInstance();
    game::SaveData2::ResetForTests();
    game::SaveManager::donsave = false;
    ResetServices();
}

void BootGame() {
    engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
    BootEngine();
    game::RegisterGameTypes();
    ForgetSavedRecords();
}

void GameFixture::SetUp() { BootGame(); }

void GameFixture::TearDown() {
    EngineFixture::TearDown();
    // A test may have pointed the root at a folder of its own; without this, later loads would
    // still look there.
    engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
    ForgetSavedRecords();
}

} // namespace testsupport
