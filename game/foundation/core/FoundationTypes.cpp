/*
 * Gives the component registry a name for each foundation component type, from panels and sound to
 * pools, timers and tables. One function makes the calls in a row and keeps no state of its own,
 * so a further component type needs its header included here and one more line in that function.
 */
#include "game/foundation/core/FoundationTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/core/TimerSystem.h"
#include "game/foundation/editor/AnitionHelp.h"
#include "game/foundation/editor/Appinfo.h"
#include "game/foundation/editor/CaptureMarker.h"
#include "game/foundation/editor/Iphonefitter.h"
#include "game/foundation/editor/LL.h"
#include "game/foundation/panels/JuHuaPanel.h"
#include "game/foundation/panels/TipsPanel.h"
#include "game/foundation/panels/UIBase.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/panels/mTextAdd.h"
#include "game/foundation/particles/ParticleManager.h"
#include "game/foundation/particles/RecyclePool.h"
#include "game/foundation/tables/DataManager.h"

namespace game {

void RegisterFoundationTypes() {
    using engine::ComponentRegistry;
    // Each name is plain text written beside its type, not derived from it. Renaming a class
    // therefore leaves its registered name as it was, and the compiler does not notice when the
    // two drift apart.
    ComponentRegistry::Register<UIEventListener>("UIEventListener");
    ComponentRegistry::Register<UIBase>("UIBase");
    ComponentRegistry::Register<TipsPanel>("TipsPanel");
    ComponentRegistry::Register<JuHuaPanel>("JuHuaPanel");
    ComponentRegistry::Register<UIManager>("UIManager");
    ComponentRegistry::Register<GameObjectPool>("GameObjectPool");
    ComponentRegistry::Register<RecyclePool>("RecyclePool");
    ComponentRegistry::Register<AudioManager>("AudioManager");
    ComponentRegistry::Register<ParticleManager>("ParticleManager");
    ComponentRegistry::Register<DataManager>("DataManager");
    ComponentRegistry::Register<mTextAdd>("mTextAdd");
    ComponentRegistry::Register<TimerSystem>("TimerSystem");
    ComponentRegistry::Register<Iphonefitter>("Iphonefitter");
    ComponentRegistry::Register<Appinfo>("Appinfo");
    ComponentRegistry::Register<AnitionHelp>("AnitionHelp");
    ComponentRegistry::Register<LL>("LL");
    ComponentRegistry::Register<CaptureMarker>("CaptureMarker");
}

} // namespace game
