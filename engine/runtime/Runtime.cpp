/*
 * Builds the engine's start state from one ordered table of areas. Boot runs each area's
 * registration first, then walks the table again, adds every reset as a reset step and runs it at
 * once, so start-up and a later reset go through the same functions. The per-frame services are
 * the last entry, so at boot they are installed after the tween reset has run. One static hook id
 * decides whether they need installing again.
 */
#include "engine/runtime/Runtime.h"

#include <filesystem>
#include <functional>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/ResetSteps.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/CombatTextOverlay.h"
#include "engine/fx/MeshFracture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/platform/Screen.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "engine/render/CanvasBatcher.h"
#include "engine/render/Light.h"
#include "engine/render/LineDrawing.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTypes.h"

namespace engine {

namespace {

// Id of the services hook, negative until it is first added. Nothing here sets it back, so it may
// name a hook the engine no longer has.
int servicesHook = -1;

// The error_code overload makes a file system error count as a missing file instead of throwing.
// The root is asked for on each call, so a changed content folder counts at once.
bool SceneFileExists(const std::string &name) {
    const std::string path = SceneFile::ScenePath(name);
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(Resources::Root() / path, ec);
}

/// One engine area as the runtime puts it together: its types and loaders, and what a reset puts back.
struct Area {
    const char *name;
    void (*registerTypes)();
    // Null when the area has nothing to put back; Boot then adds no step for it.
    void (*reset)();
};

void RegisterFxTypes() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<CombatTextOverlay>("CombatTextOverlay");
    ComponentRegistry::Register<MeshFracture>("MeshFracture");
}

// In registration order; each reset runs after the core's, in this order too.
const Area kAreas[] = {
    {"scene", RegisterEngineTypes,
     [] {
         // Scenes load from their files; a stage name built from a table row that names no scene file must not tear
         // down the current scene.
         SceneManager::SetSceneBuilder(
             [](const std::string &name, Scene &into) { return SceneFile::LoadScene(name, into); });
         SceneManager::SetSceneExists(SceneFileExists);
     }},
    {"random", nullptr, [] { Random::ResetSource(); }},
    {"resources", nullptr, [] { Resources::ClearCache(); }},
    {"physics", RegisterPhysicsTypes, [] { Physics::ResetSettings(); }},
    {"audio", RegisterAudioTypes,
     [] {
         AudioSystem::SetDevice(nullptr);
         AudioSystem::SetBackend(AudioBackend::Null);
     }},
    {"anim", RegisterAnimTypes, nullptr},
    {"ui", RegisterUiTypes, nullptr},
    {"render", RegisterRenderTypes,
     [] {
         RenderSystem::Uninstall();
         RenderSettings::Reset();
         LineDrawing::Clear();
         CanvasBatcher::ForgetDrawn();
         Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
     }},
    {"nav", [] { ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent"); }, [] { NavMesh::SetActive(nullptr); }},
    {"fx", RegisterFxTypes, nullptr},
    {"tween", nullptr, [] { TweenManager::Reset(); }},
    {"frame services", nullptr, InstallFrameServices},
};

} // namespace

void RegisterAllEngineTypes() {
    for (const Area &area : kAreas) {
        if (area.registerTypes)
            area.registerTypes();
    }
    // Set here too, so that a caller of this function alone, without Boot's resets, has the check.
    SceneManager::SetSceneExists(SceneFileExists);
}

void InstallFrameServices() {
    // A stored id is not enough, as the hook may be gone; then all three installs below run again.
    if (servicesHook >= 0 && Engine::HasHook(servicesHook))
        return;
    TweenManager::InstallHook();
    Animator::InstallHook();
    servicesHook = Engine::AddHook(
        Phase::PreUpdate,
        [] {
            MainThreadQueue::Main().Drain();
            WebRequest::PumpAll();
        },
        "frame services");
}

void Boot() {
    RegisterAllEngineTypes();
    for (const Area &area : kAreas) {
        if (area.reset) {
            AddResetStep(area.name, area.reset);
            area.reset();
        }
    }
}

} // namespace engine
