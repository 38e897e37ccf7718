// The engine-only test fixture: the engine booted once per process, as the program boots it, and reset around
// each test.
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

/// Boots the engine (engine::Boot: every area's types, frame services and resets) and resets it, so a test starts
/// on the engine as the program has it before its first scene. Safe to call again.
void BootEngine();
/// Scenes without files: a load builds an empty scene, and every name exists (tests of the object model). Holds
/// through resets within the test; the fixture's TearDown and the next BootEngine end it.
void UseEmptyScenes();

/// Fixture of the engine tests: BootEngine before each test, Engine::Reset after it. A test that needs more
/// (a renderer, its own content folder, a navigation mesh) adds only that in its own SetUp after this one's.
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace testsupport
