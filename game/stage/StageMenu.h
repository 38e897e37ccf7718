// What the stage asks of the main menu, which lives in the menu library above it.
#pragma once

#include "game/foundation/panels/UIPanelType.h"

namespace engine {
class RawImage;
} // namespace engine

namespace game {

class UIBase;

/// The main menu's controller as the stage sees it; the controller registers itself when it wakes and clears itself
/// when it is destroyed. A stage played without a menu (the menu never woke) skips these calls.
class IStageMenu {
  public:
    /// The home page of the stage chooser.
    static constexpr int kStagePage = 2;

    virtual ~IStageMenu() = default;
    /// Grants money with a burst of `count` coin icons.
    virtual void AddMoney(int money, int count) = 0;
    /// The menu entry routine.
    virtual void Enter() = 0;
    /// Slides the bottom bar and the chooser's backdrop away for stage play, and back.
    virtual void HideDownPanel(float time) = 0;
    virtual void ShowDownPanel(float time) = 0;
    /// The panel component of a home page; none for other kinds.
    virtual UIBase *GetPanel(UIPanelType kind) const = 0;
    /// Shows the game-failed overlay.
    virtual void GameFailedExit() = 0;
    /// Opens the rating prompt as soon as the game is back in the menu.
    virtual void ShowRate() = 0;
    /// Activates or deactivates home page `page` (nothing for a page the menu lacks).
    virtual void ShowHomePage(int page, bool shown) = 0;
    /// Shows or hides the associated shop and weapon buttons.
    virtual void ShowAssociatedButtons(bool shown) = 0;
    /// The full-screen black image the stage chooser fades around scene loads; null when the menu has none.
    virtual engine::RawImage *BlackBackdrop() = 0;
    /// The menu's trophy image, tinted by the success panel; null when the menu has none.
    virtual engine::RawImage *TrophyImage() = 0;
    /// Notes that an interstitial moment passed (set by the success panel).
    virtual void SetHasInterstitial(bool value) = 0;
};

/// The trophy page's record of won trophies and caught fish, as the stage sees it; the page registers itself when it
/// wakes.
class ITrophyRecord {
  public:
    virtual ~ITrophyRecord() = default;
    /// Records trophy `i` as obtained.
    virtual void GetTrophy(int i) = 0;
    /// A jumping fish of animal `fishid` was killed (the aquarium wins one every tenth kill).
    virtual void getfish(int fishid) = 0;
};

/// The awake menu controller, or null.
IStageMenu *StageMenu();
void RegisterStageMenu(IStageMenu &menu);
void ClearStageMenu(IStageMenu &menu);
/// The awake trophy page, or null.
ITrophyRecord *TrophyRecord();
void RegisterTrophyRecord(ITrophyRecord &record);
void ClearTrophyRecord(ITrophyRecord &record);

} // namespace game
