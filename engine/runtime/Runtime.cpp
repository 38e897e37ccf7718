#include "engine/runtime/Runtime.h"

#include <filesystem>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/CombatTextOverlay.h"
#include "engine/fx/MeshFracture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTypes.h"

namespace engine {

namespace {
int servicesHook = -1;
}

void RegisterAllEngineTypes() {
    RegisterEngineTypes();
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    RegisterAnimTypes();
    RegisterUiTypes();
    RegisterRenderTypes();
    ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<CombatTextOverlay>("CombatTextOverlay");
    ComponentRegistry::Register<MeshFracture>("MeshFracture");
    // A stage name built from a table row that names no scene file must not tear down the current scene.
    SceneManager::SetSceneExists([](const std::string &name) {
        const std::string path = SceneFile::ScenePath(name);
        std::error_code ec;
        return !path.empty() && std::filesystem::is_regular_file(Resources::Root() / path, ec);
    });
}

void InstallFrameServices() {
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

} // namespace engine
