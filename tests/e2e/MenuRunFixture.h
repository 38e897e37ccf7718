// The base of the menu's whole-game runs: a launched game on a data folder of the test's own, a finger, the menu
// controller and a scripted local clock.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/UrlOpener.h"
#include "game/foundation/save/DateTime.h"
#include "game/menu/MenuRules.h"
#include "game/menu/UIController.h"
#include "game/services/ScriptedAdvert.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Player.h"

namespace e2e {

class MenuRunFixture : public ::testing::Test {
  protected:
    /// `folder` names the data folders of this suite's tests.
    explicit MenuRunFixture(const std::string &folder)
        : data(folder + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    /// Launches the game (on a record that completed `level` levels when one is given) and lets the menu settle.
    void Launch(int level = -1) {
        game::menu::SetLocalClock([this] { return now; });
        if (level >= 0)
            WriteSave(data.path(), level);
        run = std::make_unique<GameRun>(data.path());
        me = std::make_unique<Player>(*run);
        run->Seconds(1.0);
        ui = &game::UIController::Instance();
    }
    void TearDown() override {
        me.reset();
        run.reset();
        game::menu::SetLocalClock(nullptr);
        engine::Input::Reset();
        engine::UrlOpener::ClearOpenedUrls();
        game::ScriptedAdvert::Get().Reset();
    }
    /// Taps an element and lets the slide or pop-up finish.
    ::testing::AssertionResult TapAndWait(const engine::GameObject *element, double seconds = 0.5) {
        if (!element)
            return ::testing::AssertionFailure() << "no such element";
        auto tapped = me->Tap(*element);
        run->Seconds(seconds);
        return tapped;
    }

    TempDataDir data;
    game::DateTime now = game::DateTime::FromDate(2026, 5, 4).AddSeconds(20 * 3600);
    std::unique_ptr<GameRun> run;
    std::unique_ptr<Player> me;
    game::UIController *ui = nullptr;
};

} // namespace e2e
