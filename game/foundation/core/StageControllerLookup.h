// Finds the stage controller without making one.
#pragma once

namespace game {

class GameManager;

/// The stage controller when one exists in the loaded scenes (cached or found); null otherwise.
GameManager *FindStageController();

} // namespace game
