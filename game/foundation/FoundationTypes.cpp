/*
 * Enters the component types used by the foundation layer in the engine's component registry under
 * fixed names. Engine types go in first, most of them behind a lookup because the engine may have
 * registered them already; the foundation's own types follow without one. Code that can't tell
 * whether this has happened calls the guarded entry point, which checks for one type and runs the
 * full registration if it is absent.
 */
#include "game/foundation/FoundationTypes.h"

#include "engine/audio/AudioSystem.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/AnitionHelp.h"
#include "game/foundation/Appinfo.h"
#include "game/foundation/AudioManager.h"
#include "game/foundation/CaptureMarker.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/GameObjectPool.h"
#include "game/foundation/Iphonefitter.h"
#include "game/foundation/JuHuaPanel.h"
#include "game/foundation/LL.h"
#include "game/foundation/ParticleManager.h"
#include "game/foundation/RecyclePool.h"
#include "game/foundation/TimerSystem.h"
#include "game/foundation/TipsPanel.h"
#include "game/foundation/UIBase.h"
#include "game/foundation/UIEventListener.h"
#include "game/foundation/UIManager.h"
#include "game/foundation/mTextAdd.h"

namespace game {

namespace {

/// Registers an engine type unless the engine registered it already.
template <class T> void RegisterEngineType(const char *name) {
    // The lookup goes by C++ type and not by name, so a type already registered under another name
    // keeps that name.
    if (!engine::ComponentRegistry::Find(typeid(T)))
        engine::ComponentRegistry::Register<T>(name);
}

} // namespace

// Not guarded as a whole: a second call would hand every foundation type to the registry again.
// Use EnsureFoundationTypes where the call may be repeated.
void RegisterFoundationTypes() {
    engine::RegisterAudioTypes();
    RegisterEngineType<engine::RectTransform>("RectTransform");
    RegisterEngineType<engine::Canvas>("Canvas");
    RegisterEngineType<engine::CanvasGroup>("CanvasGroup");
    RegisterEngineType<engine::Text>("Text");
    RegisterEngineType<engine::Image>("Image");
    RegisterEngineType<engine::ParticleSystem>("ParticleSystem");

    using engine::ComponentRegistry;
    // From here on registration is direct. A new foundation component needs its own line in this
    // list, with its header included above.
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

// One type stands for the whole set, so RecyclePool must stay in the list above. Without it the
// check would fail on each call and the full registration would run every time.
void EnsureFoundationTypes() {
    if (!engine::ComponentRegistry::Find(typeid(RecyclePool)))
        RegisterFoundationTypes();
}

} // namespace game
