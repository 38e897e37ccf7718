#include "game/foundation/core/StageControllerLookup.h"

#include "game/stage/GameManager.h"

namespace game {

GameManager *FindStageController() {
    if (GameManager::HasInstance() || engine::GameObject::FindObjectOfType<GameManager>()) {
        return &GameManager::Instance();
    }
    return nullptr;
}

} // namespace game
