// Registers the game's component types with the engine, so scene files and templates can name them.
#include "game/Game.h"

#include "engine/core/LayerMask.h"
#include "engine/core/ResetSteps.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/core/FoundationTypes.h"
#include "game/foundation/core/MyGame.h"
#include "game/foundation/legacy/DeleteSaveData.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/save/SaveManager.h"
#include "game/menu/AddMoneyTween.h"
#include "game/menu/TrophyPanel.h"
#include "game/menu/UIController.h"
#include "game/services/AdvertCard.h"
#include "game/services/LogServerManager.h"
#include "game/services/SDK.h"
#include "game/services/ZDebugView.h"
#include "game/services/cross/CrossTypes.h"
#include "game/stage/AnimalBrain.h"
#include "game/stage/AnimalCollider.h"
#include "game/stage/AnimalFallIntoRiver.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/BirdBase.h"
#include "game/stage/BulletCameraController.h"
#include "game/stage/BulletScript.h"
#include "game/stage/CameraControl.h"
#include "game/stage/CameraNightVisionManager.h"
#include "game/stage/CheckWeaponMirrOR.h"
#include "game/stage/DesignFit.h"
#include "game/stage/DieBoolController.h"
#include "game/stage/DuckAnimal.h"
#include "game/stage/FailPanel.h"
#include "game/stage/FishLeap.h"
#include "game/stage/FlyAnimal.h"
#include "game/stage/FlyAnimalsArea.h"
#include "game/stage/FlyWords.h"
#include "game/stage/FlyWordsInScreen.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/HuntSceneManager.h"
#include "game/stage/Launch.h"
#include "game/stage/LevelItem.h"
#include "game/stage/MyBloodUI.h"
#include "game/stage/OpponentKuaiting.h"
#include "game/stage/OpponentKuaiting_JIUPING.h"
#include "game/stage/PlayerPointReset.h"
#include "game/stage/Playpartical.h"
#include "game/stage/Qiqiu.h"
#include "game/stage/Qiqiu2.h"
#include "game/stage/RideBankHerd.h"
#include "game/stage/RiverSurfaceCheck.h"
#include "game/stage/Rotate.h"
#include "game/stage/Shaking.h"
#include "game/stage/Sight.h"
#include "game/stage/StagePanel.h"
#include "game/stage/StageReach.h"
#include "game/stage/StarCollectionMove.h"
#include "game/stage/StartShip.h"
#include "game/stage/SuccessPanel.h"
#include "game/stage/Tongzi.h"
#include "game/stage/WaveManager.h"
#include "game/stage/WeaponScript.h"
#include "game/stage/Wurenji.h"
#include "game/stage/cloud_behav.h"
#include "game/stage/cloud_self.h"
#if WILDSHOT_WITH_DEVTOOLS
#include "game/devtools/DevtoolsTypes.h"
#include "game/devtools/ServiceDemo.h"
#endif

namespace game {

// Declared by hand, so the definition has to stay in namespace game under this name; if it is
// moved or renamed, only the linker will notice.
void RegisterMenuTypes();

// The build decides what true means: the demo scene's name with the developer tools compiled in,
// null without them. A caller that passes true has to test the result before using it as a scene
// name.
const char *FirstScene(bool serviceDemo) {
    // Answered before the build switch, so an ordinary launch starts on the same scene in both
    // kinds of build.
    if (!serviceDemo)
        return "Main";
#if WILDSHOT_WITH_DEVTOOLS
    return devtools::kServiceDemoScene;
#else
    // Null rather than "Main", so the caller can tell a request this build cannot meet from an
    // ordinary launch.
    return nullptr;
#endif
}

// Pairs each C++ type with the text by which files refer to it, then names the layers. The
// compiler checks the type in the angle brackets but not the text beside it. Renaming a class
// therefore leaves existing files valid as long as its string stays, while changing the string
// cuts off the files that still use the old one. A new component needs its header included above
// and a line here or in one of the group functions called below.
void RegisterGameTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<SaveManager>("SaveManager");
    ComponentRegistry::Register<DeleteSaveData>("DeleteSaveData");
    ComponentRegistry::Register<MyGame>("MyGame");
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<UIEventListener>("UIEventListener");
    ComponentRegistry::Register<WaveManager>("WaveManager");
    ComponentRegistry::Register<BattlePanel>("BattlePanel");
    ComponentRegistry::Register<Sight>("Sight");
    ComponentRegistry::Register<DesignFit>("DesignFit");
    ComponentRegistry::Register<StageReach>("StageReach");
    ComponentRegistry::Register<RideBankHerd>("RideBankHerd");
    ComponentRegistry::Register<CameraNightVisionManager>("CameraNightVisionManager");
    ComponentRegistry::Register<StarCollectionMove>("StarCollectionMove");
    ComponentRegistry::Register<PlayerPointReset>("PlayerPointReset");
    ComponentRegistry::Register<GroundAniBase>("GroundAniBase");
    ComponentRegistry::Register<MyBloodUI>("MyBloodUI");
    ComponentRegistry::Register<BirdBase>("BirdBase");
    ComponentRegistry::Register<RiverSurfaceCheck>("RiverSurfaceCheck");
    ComponentRegistry::Register<FishLeap>("FishLeap");
    ComponentRegistry::Register<FlyWords>("FlyWords");
    ComponentRegistry::Register<FlyWordsInScreen>("FlyWordsInScreen");
    ComponentRegistry::Register<Launch>("Launch");
    ComponentRegistry::Register<StartShip>("StartShip");
    ComponentRegistry::Register<HuntSceneManager>("HuntSceneManager");
    ComponentRegistry::Register<WeaponScript>("WeaponScript");
    ComponentRegistry::Register<BulletScript>("BulletScript");
    ComponentRegistry::Register<CameraControl>("CameraControl");
    ComponentRegistry::Register<BulletCameraController>("BulletCameraController");
    // The odd capitals are part of the registered name; tidying the string would cut off any scene
    // file or template that spells it this way.
    ComponentRegistry::Register<CheckWeaponMirrOR>("CheckWeaponMirrOR");
    ComponentRegistry::Register<SuccessPanel>("SuccessPanel");
    ComponentRegistry::Register<FailPanel>("FailPanel");
    ComponentRegistry::Register<StagePanel>("StagePanel");
    ComponentRegistry::Register<LevelItem>("LevelItem");
    ComponentRegistry::Register<UIController>("UIController");
    ComponentRegistry::Register<AddMoneyTween>("AddMoneyTween");
    ComponentRegistry::Register<TrophyPanel>("TrophyPanel");
    // The menu's types are split: UIController, AddMoneyTween and TrophyPanel are registered
    // directly above, the others by this function. Look in both places before adding one.
    RegisterMenuTypes();
    ComponentRegistry::Register<SDK>("SDK");
    ComponentRegistry::Register<LogServerManager>("LogServerManager");
    // These types also have a function of their own, so they do not appear by name in this list.
    RegisterCrossPromotionTypes();
    // The registered name leaves out the namespace: ZK::ZDebugView is plain "ZDebugView" to a
    // file. A type of the same short name in another namespace would need a different string.
    ComponentRegistry::Register<ZK::ZDebugView>("ZDebugView");
    ComponentRegistry::Register<AdvertCard>("AdvertCard");
    // No header named after this type is included above; it arrives through one of the others, so
    // dropping an include that looks unneeded can break this line.
    ComponentRegistry::Register<ZK::Reporter>("Reporter");
    ComponentRegistry::Register<cloud_behav>("cloud_behav");
    ComponentRegistry::Register<cloud_self>("cloud_self");
    ComponentRegistry::Register<Rotate>("Rotate");
    ComponentRegistry::Register<Shaking>("Shaking");
    ComponentRegistry::Register<Playpartical>("Playpartical");
    ComponentRegistry::Register<AnimalFallIntoRiver>("AnimalFallIntoRiver");
    ComponentRegistry::Register<AnimalCollider>("AnimalCollider");
    ComponentRegistry::Register<AnimalBrain>("AnimalBrain");
    ComponentRegistry::Register<DuckAnimal>("DuckAnimal");
    ComponentRegistry::Register<FlyAnimal>("FlyAnimal");
    ComponentRegistry::Register<Wurenji>("Wurenji");
    ComponentRegistry::Register<OpponentKuaiting>("OpponentKuaiting");
    ComponentRegistry::Register<OpponentKuaiting_JIUPING>("OpponentKuaiting_JIUPING");
    ComponentRegistry::Register<Qiqiu>("Qiqiu");
    ComponentRegistry::Register<Qiqiu2>("Qiqiu2");
    ComponentRegistry::Register<Tongzi>("Tongzi");
    ComponentRegistry::Register<DieBoolController>("DieBoolController");
    ComponentRegistry::Register<FlyAnimalsArea>("FlyAnimalsArea");
    // The river surface's own layer: parachute targets look for it below them; the aquarium's fish carry their touch
    // colliders on "fish". Engine::Reset forgets layer names; the game names them again after each.
    const auto nameLayers = [] {
        // The number is the layer's index and the text is its name. Both have to agree with
        // whatever refers to the layer, be it by number or by name, so change neither alone.
        engine::LayerMask::SetLayerName(8, "riversurface");
        engine::LayerMask::SetLayerName(9, "fish");
    };
    // Needed for the time before the first reset: the step added below runs only when the engine
    // is reset, and until then the two layers would have no names.
    nameLayers();
    // The same lambda serves the start and every reset, so the two cannot drift apart. It captures
    // nothing, so the stored step stays valid after this function has returned.
    engine::AddResetStep("game layers", nameLayers);
    // SaveManager, DeleteSaveData, MyGame and UIEventListener belong to the foundation too, but
    // are registered directly above.
    RegisterFoundationTypes();
#if WILDSHOT_WITH_DEVTOOLS
    // Compiled under the same switch as the two developer includes at the top. A build without the
    // tools does not register these types, so a scene meant for every build must not depend on
    // them.
    devtools::RegisterDevtoolsTypes();
#endif
}

} // namespace game
