/*
 * Keeps one Link per interface type for the menu controller and the trophy page, so stage code can
 * reach both without depending on the menu library.
 */
#include "game/stage/StageMenu.h"

#include "game/foundation/core/Link.h"

namespace game {

IStageMenu *StageMenu() { return Link<IStageMenu>::Get(); }

void RegisterStageMenu(IStageMenu &menu) { Link<IStageMenu>::Register(menu); }

void ClearStageMenu(IStageMenu &menu) { Link<IStageMenu>::Clear(menu); }

ITrophyRecord *TrophyRecord() { return Link<ITrophyRecord>::Get(); }

void RegisterTrophyRecord(ITrophyRecord &record) { Link<ITrophyRecord>::Register(record); }

void ClearTrophyRecord(ITrophyRecord &record) { Link<ITrophyRecord>::Clear(record); }

} // namespace game
