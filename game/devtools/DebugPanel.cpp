/*
 * Connects the cheat panel's five buttons to their handlers. The money and level handlers parse
 * the typed text first and touch the game only when it gives a value. Otherwise Refuse keeps the
 * reason in lastRefusal_ and logs it, and the next accepted input empties it.
 */
#include "game/devtools/DebugPanel.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "game/devtools/CheatNumbers.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/save/SaveManager.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/stage/CameraNightVisionManager.h"

namespace game::devtools {

void MarkLevelsCleared(int level) {
    SaveData::Instance()->CompleteLevel(level);
    SaveData2 &views = SaveData2::Instance();
    // Cleared first so that no stars stay above the new level: going from 20 down to 5 leaves them
    // on 1 to 5. With level 0 the loop sets none.
    views.ClearStarCount();
    for (int id = 1; id <= level; ++id)
        views.SetLevelStarCount(id, DebugPanel::kClearedStars);
}

void DebugPanel::Awake() {
    menu::BindClick(addmoneybtn, this, &DebugPanel::AddMoneyClick);
    menu::BindClick(applylevelbtn, this, &DebugPanel::ApplyLevelClick);
    menu::BindClick(closebtn, this, &DebugPanel::CloseClick);
    menu::BindClick(cleardatabtn, this, &DebugPanel::ClearDataClick);
    menu::BindClick(infraredbtn, this, &DebugPanel::InfraredClick);
}

void DebugPanel::Refuse(const std::string &what, const std::string &why) {
    lastRefusal_ = fmt::format("{}: {}; nothing changed", what, why);
    engine::Debug::LogWarning("DebugPanel " + lastRefusal_);
}

void DebugPanel::AddMoneyClick() {
    // A missing text field counts as empty text, which the parser refuses with its own reason.
    const TypedNumber amount = ParseAmount(addmoneytxt ? addmoneytxt->text() : std::string());
    if (!amount.value)
        return Refuse("money", amount.why);
    lastRefusal_.clear();
    UIController::Instance().AddMoney(*amount.value, kMoneyCoins);
}

void DebugPanel::ApplyLevelClick() {
    const TypedNumber level = ParseLevel(applyleveltxt ? applyleveltxt->text() : std::string());
    if (!level.value)
        return Refuse("level", level.why);
    lastRefusal_.clear();
    MarkLevelsCleared(*level.value);
}

void DebugPanel::CloseClick() { gameObject().SetActive(false); }

void DebugPanel::ClearDataClick() {
    const std::filesystem::path file = GameDefines::SAVEDATA_FILENAME();
    std::error_code ec;
    // A file that is not there is no failure. These overloads report through ec instead of
    // throwing, so saving is switched off and the quit requested even when the delete fails.
    if (std::filesystem::exists(file, ec) && !std::filesystem::remove(file, ec))
        engine::Debug::LogError(fmt::format("DebugPanel: could not delete {}: {}", file.string(), ec.message()));
    // No save may bring the file back before the next launch: not the quit, not a focus change.
    SaveManager::donsave = true;
    engine::Engine::RequestQuit();
}

void DebugPanel::InfraredClick() {
    CameraNightVisionManager *vision = CameraNightVisionManager::Instance();
    if (!vision) {
        engine::Debug::LogWarning("DebugPanel: no night vision in this scene");
        return;
    }
    // Works as a toggle: any state other than normal goes back to normal.
    if (vision->state == CameraNightVisionManager::State::normal)
        vision->TurnToNightMode();
    else
        vision->TurnToNarmal();
}

} // namespace game::devtools
