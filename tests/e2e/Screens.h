// What the player sees and keeps: the panels on screen, the stage chooser's cells, and the log of a run.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "game/foundation/panels/UIBase.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/panels/UIPanelType.h"

namespace e2e {

class GameRun;

/// Error lines the game writes today that are not faults of the run: the advert layer logs its showings as errors.
inline constexpr std::string_view kAdvertNote = "播放插屏广告";
/// The service layer's diagnostics, error lines by design (advert events, attribution, tips, cooldown, menu advert);
/// every check accepts them.
inline constexpr std::string_view kServiceNotes[] = {"OnAdPlatformEvent", "Attribution:",   "ShowTip:",      "插屏CD",
                                                     "播放插屏广告",      "播放完插屏广告", "播放完激励广告"};

/// The panel of a kind when it is open on the screen, else none.
template <class P> P *Shown(game::UIPanelType kind) {
    auto *panel = dynamic_cast<P *>(game::UIManager::Instance().GetUI(kind));
    if (!panel || !panel->gameObject().activeInHierarchy())
        return nullptr;
    for (const auto &open : game::UIManager::Instance().panelStack) {
        if (open.Get() == panel)
            return panel;
    }
    return nullptr;
}

/// Stars lit on the stage chooser's cell of a level (-1 when that cell is not on screen).
int StarsShownForLevel(int level);

/// Runs frames, at most `seconds`, until the game's advert layer has started and loaded a rewarded video and an
/// interstitial: before that a launch refuses every advert request, so a test that watches one waits for this.
::testing::AssertionResult AdvertsLoaded(GameRun &run, double seconds = 15.0);

/// Expects every error line of the capture to contain one of the given parts.
void ExpectOnlyErrorsAbout(const engine::LogCapture &log, std::initializer_list<std::string_view> parts);

} // namespace e2e
