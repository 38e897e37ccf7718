// Registers the game's component types with the engine, so scene files and templates can name them.
#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/MyGame.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/UIEventListener.h"
#include "game/stage/GameManager.h"

namespace game {

void RegisterGameTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<SaveManager>("SaveManager");
    ComponentRegistry::Register<MyGame>("MyGame");
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<UIEventListener>("UIEventListener");
}

}  // namespace game
