/*
 * Gives the engine's component registry the developer components under their class names, then
 * installs the key that opens the developer canvas.
 */
#include "game/devtools/DevtoolsTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/devtools/CheatComponents.h"
#include "game/devtools/DebugPanel.h"
#include "game/devtools/DeveloperCanvas.h"
#include "game/devtools/FishIndex.h"
#include "game/devtools/GeometryScenes.h"
#include "game/devtools/ServiceDemo.h"
#include "game/devtools/ViewerTools.h"

namespace game::devtools {

// A new developer component needs its own line here to be known to the registry by name. Test and
// test are two different types whose names differ only in case, so the names must be kept exactly
// as they are.
void RegisterDevtoolsTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<DebugPanel>("DebugPanel");
    ComponentRegistry::Register<GameStatus>("GameStatus");
    ComponentRegistry::Register<TestManager>("TestManager");
    ComponentRegistry::Register<DebugText>("DebugText");
    ComponentRegistry::Register<ScemeMove>("ScemeMove");
    ComponentRegistry::Register<NewBehaviourScript>("NewBehaviourScript");
    ComponentRegistry::Register<flow>("flow");
    ComponentRegistry::Register<readResources>("readResources");
    ComponentRegistry::Register<Test>("Test");
    ComponentRegistry::Register<Test1>("Test1");
    ComponentRegistry::Register<Test2>("Test2");
    ComponentRegistry::Register<Test3>("Test3");
    ComponentRegistry::Register<test>("test");
    ComponentRegistry::Register<Parabola>("Parabola");
    ComponentRegistry::Register<TestSDK>("TestSDK");
    ComponentRegistry::Register<TestGame>("TestGame");
    ComponentRegistry::Register<ServiceDemoBoard>("ServiceDemoBoard");
    // This can run again without doubling the key, because the installer first checks whether its
    // hook still exists.
    InstallDeveloperCanvasKey();
}

} // namespace game::devtools
