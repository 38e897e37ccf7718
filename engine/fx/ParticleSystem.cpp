#include "engine/fx/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

template <class F> void ParticleSystem::ForEach(bool withChildren, F &&f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    bool self = false;
    for (ParticleSystem *ps : GetComponentsInChildren<ParticleSystem>()) {
        self = self || ps == this;
        f(*ps);
    }
    if (!self) {
        f(*this); // an inactive object still answers for itself
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem &ps) { ps.simulation_.Play(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem &ps) { ps.simulation_.Stop(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem &ps) { ps.simulation_.Clear(); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem &ps) { ps.simulation_.Pause(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (simulation_.IsAlive()) {
        return true;
    }
    if (withChildren) {
        for (const ParticleSystem *ps : GetComponentsInChildren<ParticleSystem>()) {
            if (ps->simulation_.IsAlive()) {
                return true;
            }
        }
    }
    return false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        simulation_.Play();
    }
}

void ParticleSystem::OnDisable() { simulation_.Stop(ParticleStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Update() { simulation_.Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

} // namespace engine
