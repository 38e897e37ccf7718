/*
 * Binds six component classes to the names under which ComponentRegistry holds them, all in one
 * call. Each name repeats its class's spelling, so renaming a class means deciding whether its
 * registered string changes too.
 */
#include "game/services/cross/CrossTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/services/DeepLink.h"
#include "game/services/NotifyManager.h"
#include "game/services/cross/CrossDownManager.h"
#include "game/services/cross/CrossPrefab.h"
#include "game/services/cross/CrossSaveData.h"

namespace game {

void RegisterCrossPromotionTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<CrossDownManager>("CrossDownManager");
    ComponentRegistry::Register<CrossSaveManager>("CrossSaveManager");
    ComponentRegistry::Register<CrossPrefab>("CrossPrefab");
    ComponentRegistry::Register<CrossGifItem>("CrossGifItem");
    ComponentRegistry::Register<DeepLink>("DeepLink");
    ComponentRegistry::Register<NotifyManager>("NotifyManager");
}

} // namespace game
