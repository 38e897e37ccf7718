#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr float kMovedTolerance = 1.0e-4f; // object moves smaller than this are the agent's own rounding

struct Agents {
    std::vector<NavMeshAgent *> live; // enabled agents, in the order they were enabled
    int hook = -1;
};

Agents &Registry() {
    static Agents agents;
    return agents;
}

bool SameBits(const Vector3 &a, const Vector3 &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Moved(const Vector3 &a, const Vector3 &b) {
    const Vector3 d = a - b;
    return std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}) > kMovedTolerance;
}

} // namespace

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() { Detach(); }

void NavMeshAgent::Attach() {
    Agents &r = Registry();
    if (!registered_) {
        r.live.push_back(this);
        registered_ = true;
    }
    if (r.hook < 0 || !Engine::HasHook(r.hook)) { // Engine::Reset drops every hook
        r.hook = Engine::AddHook(
            Phase::Tweens, [] { StepAll(Time::deltaTime()); }, "navigation agents");
    }
}

void NavMeshAgent::Detach() {
    if (!registered_) {
        return;
    }
    registered_ = false;
    Agents &r = Registry();
    std::erase(r.live, this);
    if (r.live.empty() && r.hook >= 0) {
        Engine::RemoveHook(r.hook);
        r.hook = -1;
    }
}

void NavMeshAgent::OnEnable() {
    Attach();
    agent_.SetNavMesh(NavMesh::GetActive());
    Warp(transform().position());
    if (!agent_.isOnNavMesh()) {
        Debug::LogWarningf("NavMeshAgent on \"{}\" is not close enough to a navigation mesh", gameObject().name());
    }
}

void NavMeshAgent::OnDisable() {
    Detach();
    agent_.SetNavMesh(nullptr);
}

bool NavMeshAgent::SetDestination(const Vector3 &target) {
    if (!isActiveAndEnabled()) {
        Debug::LogErrorf("NavMeshAgent on \"{}\": SetDestination needs an enabled agent on a navigation mesh",
                         gameObject().name());
        return false;
    }
    return agent_.SetDestination(target);
}

bool NavMeshAgent::Warp(const Vector3 &position) {
    const bool placed = agent_.Warp(position - Vector3(0.0f, agent_.baseOffset, 0.0f));
    if (placed && agent_.updatePosition) {
        transform().SetPosition(agent_.position() + Vector3(0.0f, agent_.baseOffset, 0.0f));
    }
    written_ = transform().position();
    return placed;
}

void NavMeshAgent::Sync(float dt) {
    Transform &t = transform();
    const std::shared_ptr<NavMesh> &active = NavMesh::GetActive();
    if (active != agent_.navMesh()) {
        // A new stage mesh (or none): stand where the object is on it.
        agent_.SetNavMesh(active);
        Warp(t.position());
    }
    // Nothing moved the object or anything above it since the last frame.
    const bool untouched = t.changeCount() == seenChanges_ && Transform::parentChanges() == seenParents_;
    const Vector3 lift(0.0f, agent_.baseOffset, 0.0f);
    if (agent_.updatePosition && !untouched && Moved(t.position(), written_)) {
        // Game code moved the object: the agent follows it, keeping its destination.
        agent_.Teleport(t.position() - lift);
    }
    if (agent_.updateRotation) {
        // The facing follows the object's; the same rotation read again, with the agent not turned since, would
        // give the agent the facing it has.
        const Quaternion facing = t.rotation();
        if (facing != facingRead_ || agent_.rotation() != facingGiven_) {
            agent_.SetRotation(facing);
            facingRead_ = facing;
            facingGiven_ = agent_.rotation();
        }
    }
    agent_.Step(dt);
    // One change for the object (it may carry a whole skeleton and colliders), none when the agent stood still.
    const bool place = agent_.updatePosition && agent_.isOnNavMesh();
    const bool turn = agent_.updateRotation && agent_.turnedLastStep();
    const Transform *parent = t.parent();
    if (place && turn) {
        const Vector3 p = agent_.position() + lift;
        if (parent) {
            t.SetLocalPositionAndRotation(parent->InverseTransformPoint(p),
                                          glm::inverse(parent->rotation()) * agent_.rotation());
        } else {
            t.SetPositionAndRotation(p, agent_.rotation());
        }
    } else if (place) {
        const Vector3 p = agent_.position() + lift;
        if (untouched && SameBits(p, placedAt_)) {
            return; // the object stands where it was put last frame, and written_ is still its position
        }
        // An unchanged local position needs no writing: the object, its skeleton and its colliders stay unmarked.
        const Vector3 local = parent ? parent->InverseTransformPoint(p) : p;
        if (local != t.localPosition()) {
            t.SetLocalPosition(local);
        }
    } else if (turn) {
        t.SetRotation(agent_.rotation());
    }
    placedAt_ = place ? agent_.position() + lift : Vector3(std::numeric_limits<float>::quiet_NaN());
    written_ = t.position();
    seenChanges_ = t.changeCount();
    seenParents_ = Transform::parentChanges();
}

void NavMeshAgent::StepAll(float dt) {
    // Stepping never runs game callbacks, so the list cannot change under the loop.
    for (NavMeshAgent *agent : Registry().live) {
        if (agent->isActiveAndEnabled()) {
            agent->Sync(dt);
        }
    }
}

} // namespace engine
