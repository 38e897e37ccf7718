// The game test fixture: the game booted on the shipped content, as the program boots it.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace testsupport {

/// The data folder of this test process under the system's temporary folder, named `<name>-<process id>`: the
/// player's own saved game is no test's to read or write.
std::filesystem::path ProcessDataDir(const std::string &name);

/// Forgets the live saved records (the current record, the legacy one, the "clear" flag), as a new launch has them.
void ForgetSavedRecords();
/// Boots the game as the program does, on the shipped content: the engine (BootEngine), the content folder, the
/// game's types, no saved record read yet. The data folder stays as the caller set it. Safe to call again.
void BootGame();

/// Fixture of the game tests: BootGame before each test; after it, Engine::Reset, the shipped content
/// again and the saved records forgotten. A test
/// that needs more (a data folder, a stage controller, a seeded random source) adds only that in its own SetUp
/// after this one's.
class GameFixture : public EngineFixture {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace testsupport
