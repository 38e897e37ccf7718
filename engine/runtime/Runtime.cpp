#include "engine/runtime/Runtime.h"

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/fx/CombatTextOverlay.h"
#include "engine/fx/MeshFracture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ComponentRegistry.h"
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
}

void InstallFrameServices() {
    if (servicesHook >= 0 && Engine::HasHook(servicesHook)) return;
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

}  // namespace engine
