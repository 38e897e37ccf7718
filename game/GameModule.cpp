// Registers the game's component types with the engine, so scene files and templates can name them.
#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/MyGame.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/UIEventListener.h"
#include "game/stage/FlyWords.h"
#include "game/stage/FlyWordsInScreen.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/HuntSceneManager.h"
#include "game/stage/Launch.h"
#include "game/stage/MyBloodUI.h"
#include "game/stage/PlayerPointReset.h"
#include "game/stage/WaveManager.h"

namespace game {

void RegisterGameTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<SaveManager>("SaveManager");
    ComponentRegistry::Register<MyGame>("MyGame");
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<UIEventListener>("UIEventListener");
    ComponentRegistry::Register<WaveManager>("WaveManager");
    ComponentRegistry::Register<PlayerPointReset>("PlayerPointReset");
    ComponentRegistry::Register<GroundAniBase>("GroundAniBase");
    ComponentRegistry::Register<MyBloodUI>("MyBloodUI");
    ComponentRegistry::Register<FlyWords>("FlyWords");
    ComponentRegistry::Register<FlyWordsInScreen>("FlyWordsInScreen");
    ComponentRegistry::Register<Launch>("Launch");
    ComponentRegistry::Register<HuntSceneManager>("HuntSceneManager");
}

}  // namespace game
