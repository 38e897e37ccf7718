/*
 * Ties a particle simulation to an object's life and turns its particles into billboards. Enabling
 * registers the system as a billboard source and may start it, Update feeds it the frame's time,
 * and disabling unregisters and empties it. Play, Stop, Clear and Pause go through ForEach, which
 * applies one action to this system alone or to those below it as well.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

template <class F> void ParticleSystem::ForEach(bool withChildren, F &&f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // Tracks whether the search returned this system, so that it gets the action exactly once
    // either way.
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

// Unregisters here as well as in OnDisable, so the source list is not left with a pointer to a
// destroyed system.
ParticleSystem::~ParticleSystem() { BillboardSource::Remove(this); }

void ParticleSystem::CollectBillboards(const CameraView &, std::vector<Billboard> &out) const {
    if (!look.visible || simulation_.particles().empty())
        return;
    const Matrix4x4 &world = transform().localToWorldMatrix();
    // A billboard has one size, so a stretched object uses its longest axis: scale (1, 3, 2) gives
    // 3.
    float scale =
        std::max({glm::length(Vector3(world[0])), glm::length(Vector3(world[1])), glm::length(Vector3(world[2]))});
    auto texture = look.texture ? look.texture : BillboardSource::SpriteTexture(look.sprite);
    for (const Particle &p : simulation_.particles()) {
        // Runs from 0 at birth to 1 at death; a particle without a lifetime counts as finished,
        // which avoids dividing by zero.
        float life =
            p.startLifetime > 0.0f ? std::clamp(1.0f - p.remainingLifetime / p.startLifetime, 0.0f, 1.0f) : 1.0f;
        Billboard b;
        b.center = Vector3(world * Vector4(p.position, 1.0f));
        // With endSize 2, a particle halfway through its life is drawn at 1.5 times its start
        // size.
        b.size = p.size * scale * (1.0f + (look.endSize - 1.0f) * life);
        b.rotation = p.rotation.z + look.spin * (p.startLifetime - p.remainingLifetime);
        Color tint = Color(1.0f, 1.0f, 1.0f, 1.0f) * (1.0f - life) + look.endColor * life;
        b.color = Color(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a);
        b.texture = texture;
        b.blend = look.blend;
        out.push_back(std::move(b));
    }
}

void ParticleSystem::OnEnable() {
    BillboardSource::Add(this);
    if (playOnAwake) {
        // Starts this system's simulation only, not those of its children.
        simulation_.Play();
    }
}

void ParticleSystem::OnDisable() {
    BillboardSource::Remove(this);
    simulation_.Stop(ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() { simulation_.Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

} // namespace engine
