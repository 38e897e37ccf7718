/*
 * Installs the tween frame hook on demand, and again when the engine no longer has the remembered
 * id.
 */
#include "game/foundation/core/TweenHook.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace game {

void EnsureTweenHook() {
    static int hook = -1;
    if (hook >= 0 && engine::Engine::HasHook(hook))
        return;
    hook = engine::TweenManager::InstallHook();
}

} // namespace game
