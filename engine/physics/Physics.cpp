/*
 * Keeps the engine's colliders and rigid bodies in step with one PhysicsWorld. Registering a
 * collider gives it a body; before a step or a query, changed transforms are pushed to the bodies,
 * and after a step the poses of dynamic bodies are written back to the transforms. Each rigid body
 * simulates through one primary collider at most, or flies freely through Integrate when it has
 * none. An epoch counter marks set-up changes, which make the next full sync choose the primaries
 * again. DispatchEvents then turns the world's contact events into behaviour callbacks.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

struct State {
    std::unique_ptr<PhysicsWorld> world;
    // Holds a collider exactly while its body_ is not 0; Register and Unregister change both
    // together.
    std::unordered_map<BodyId, Collider *> colliders;
    std::vector<Rigidbody *> rigidbodies;
    // Hook ids, 0 while not installed. UpdateHooks sets and clears both together, so testing this
    // one is enough.
    int physicsHook = 0;
    int triggersHook = 0;
    bool queriesHitTriggers = true;
    uint64_t epoch = 1;       // grows when colliders or rigid bodies come, go or change their settings
    // Starts below `epoch`, so the first SyncTransforms with colliders treats the set-up as
    // changed and picks the primaries.
    uint64_t syncedEpoch = 0; // the epoch SyncTransforms last saw
    // Lists a step walks, kept so a frame does not allocate them anew (taken out while in use, so a nested walk
    // simply makes its own).
    std::vector<Collider *> syncList;
    std::vector<Rigidbody *> stepList;
};

// Never destroyed: colliders owned by other statics may still unregister while the program exits.
State &S() {
    static State *s = new State;
    return *s;
}

QueryTriggers TriggersOf(std::optional<QueryTriggers> t) {
    // A choice made for one query wins over the global setting.
    if (t)
        return *t;
    return S().queriesHitTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore;
}

RaycastHit ToHit(const PhysicsHit &h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    // The geometry is filled in even when no collider is registered for the body; the three
    // references then keep their defaults.
    if (Collider *c = Physics::ColliderOf(h.body)) {
        out.collider = c;
        out.transform = &c->transform();
        out.rigidbody = c->attachedRigidbody();
    }
    return out;
}

// The body type for a collider with this rigid body (none: a static collider).
BodyType WantedType(const Rigidbody *rb) {
    if (!rb)
        return BodyType::Static;
    return rb->isKinematic() ? BodyType::Kinematic : BodyType::Dynamic;
}

// A rigid body without a collider of its own: free flight under gravity and its forces.
void Integrate(Rigidbody &rb, float dt, const Vector3 &gravity) {
    if (rb.isKinematic())
        return;
    Transform &t = rb.transform();
    Vector3 v = rb.velocity();
    Vector3 w = rb.angularVelocity();
    // Velocity is updated before position, so the move below uses the new speed. From rest with
    // gravity -10 and dt 0.02, v becomes -0.2 and, without drag, the object moves -0.004.
    if (rb.useGravity())
        v += gravity * dt;
    uint32_t c = rb.constraints();
    Vector3 linear(c & FreezePositionX ? 0.0f : 1.0f, c & FreezePositionY ? 0.0f : 1.0f,
                   c & FreezePositionZ ? 0.0f : 1.0f);
    Vector3 angular(c & FreezeRotationX ? 0.0f : 1.0f, c & FreezeRotationY ? 0.0f : 1.0f,
                    c & FreezeRotationZ ? 0.0f : 1.0f);
    // A frozen axis is multiplied by 0, which also wipes out the gravity just added to it. Drag 1
    // with dt 0.02 keeps 0.98 of the speed; drag 60 would give 1 - 1.2 = -0.2, and the clamp to 0
    // stops the motion instead of reversing it.
    v *= linear * std::max(0.0f, 1.0f - rb.drag() * dt);
    w *= angular * std::max(0.0f, 1.0f - rb.angularDrag() * dt);
    rb.SetVelocity(v);
    rb.SetAngularVelocity(w);
    Quaternion rot = t.rotation();
    float speed = glm::length(w);
    // Below this speed the axis w / speed would be a division by almost zero. Multiplying from the
    // left turns about world axes, and normalising keeps rounding errors from building up in the
    // rotation.
    if (speed > 1e-9f)
        rot = glm::normalize(glm::angleAxis(speed * dt, w / speed) * rot);
    t.SetPositionAndRotation(t.position() + v * dt, rot);
}

using TriggerFn = void (Behaviour::*)(Collider &);
using CollisionFn = void (Behaviour::*)(Collision &);

// Behaviours that hear about a collider's contacts: those of its object and of its rigid body's object.
std::vector<Ref<Behaviour>> Receivers(Collider &c) {
    std::vector<Ref<Behaviour>> out;
    for (Behaviour *b : c.gameObject().GetComponents<Behaviour>())
        out.emplace_back(b);
    // The rigid body's object is added only when it is a different one, so no behaviour hears the
    // same contact twice.
    if (Rigidbody *rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
        for (Behaviour *b : rb->gameObject().GetComponents<Behaviour>())
            out.emplace_back(b);
    return out;
}

void SendTrigger(const Ref<Collider> &self, const Ref<Collider> &other, TriggerFn fn, const char *what) {
    if (!self || !other)
        return;
    // Target and other collider are looked up again for each receiver, because an earlier callback
    // may have destroyed either of them.
    for (const Ref<Behaviour> &b : Receivers(*self.Get())) {
        Behaviour *target = b.Get();
        Collider *with = other.Get();
        if (!target || !with || !target->isActiveAndEnabled())
            continue;
        Engine::Guard(fmt::format("{}.{}", target->name(), what), [&] { (target->*fn)(*with); });
    }
}

void SendCollision(const Ref<Collider> &self, const Ref<Collider> &other, const ContactEvent &e, bool selfIsA,
                   CollisionFn fn, const char *what) {
    if (!self || !other)
        return;
    Collision collision;
    Collider *o = other.Get();
    collision.collider = o;
    collision.gameObject = &o->gameObject();
    collision.transform = &o->transform();
    collision.rigidbody = o->attachedRigidbody();
    // The event is stored from the side of its body A. If A's relative velocity is (2, 0, 0), B
    // receives (-2, 0, 0), and the normal is flipped in the same way.
    collision.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
    collision.contacts.push_back({e.point, selfIsA ? e.normal : -e.normal});
    // The receivers share one Collision passed by reference, so a change made by one callback is
    // seen by the next.
    for (const Ref<Behaviour> &b : Receivers(*self.Get())) {
        Behaviour *target = b.Get();
        if (!target || !target->isActiveAndEnabled())
            continue;
        Engine::Guard(fmt::format("{}.{}", target->name(), what), [&] { (target->*fn)(collision); });
    }
}

// The world scale of a collider read back from its matrix wobbles by a few float steps whenever a rotated parent
// moves; only a real change of size rebuilds the shape (which takes the body out of the world and back).
bool ScaleChanged(const Vector3 &now, const Vector3 &stored) {
    constexpr float kRelative = 1e-5f;
    for (int i = 0; i < 3; ++i) {
        const float a = now[i], b = stored[i];
        // The tolerance grows with the value: against a stored 2 it is about 0.00002, so 2.00001
        // counts as unchanged and 2.0001 as changed. The strict comparison lets two zeros count as
        // equal.
        if (std::abs(a - b) > kRelative * std::max(std::abs(a), std::abs(b)))
            return true;
    }
    return false;
}

} // namespace

// The world is made on first use, so reading or setting gravity or layer rules also creates it.
PhysicsWorld &Physics::World() {
    State &s = S();
    if (!s.world)
        s.world = std::make_unique<PhysicsWorld>();
    return *s.world;
}

Collider *Physics::ColliderOf(BodyId body) {
    auto &m = S().colliders;
    auto it = m.find(body);
    return it == m.end() ? nullptr : it->second;
}

void Physics::Register(Collider &c) {
    // A second call for a collider already in the world does nothing, so one collider never owns
    // two bodies.
    if (c.body_ != 0)
        return;
    BodyDesc d;
    d.shape = c.Shape();
    Transform &t = c.transform();
    d.shape.scale = t.lossyScale();
    d.position = t.position();
    d.rotation = t.rotation();
    d.isTrigger = c.isTrigger();
    d.layer = c.gameObject().layer();
    d.userData = &c;
    d.type = WantedType(c.attachedRigidbody());
    if (Rigidbody *rb = c.attachedRigidbody()) {
        d.mass = rb->mass();
        d.useGravity = rb->useGravity();
        d.constraints = rb->constraints();
        d.drag = rb->drag();
        d.angularDrag = rb->angularDrag();
    }
    // A dynamic body starts kinematic; the next sync decides which collider of the rigid body simulates.
    if (d.type == BodyType::Dynamic)
        d.type = BodyType::Kinematic;
    c.body_ = World().AddBody(d);
    c.scale_ = d.shape.scale;
    // Recording the pose given to the new body makes the collider count as unmoved until its
    // transform or layer changes.
    c.syncedPosition_ = d.position;
    c.syncedRotation_ = d.rotation;
    c.syncedChange_ = t.changeCount();
    c.syncedLayer_ = d.layer;
    S().colliders[c.body_] = &c;
    // Makes the next full sync structural, which is where this collider can become the primary of
    // its rigid body.
    Touch();
    UpdateHooks();
}

// Takes the body out of the world and forgets it; a collider without a body is left alone. With
// `updateHooks` false, as in the collider's destructor, the engine's hooks are not touched.
void Physics::Unregister(Collider &c, bool updateHooks) {
    if (c.body_ == 0)
        return;
    State &s = S();
    s.colliders.erase(c.body_);
    Touch();
    for (Rigidbody *rb : s.rigidbodies) {
        if (rb->primary_ != &c)
            continue;
        // The rigid body flies on without this collider (a fish that lost its body collider still falls).
        const BodyDesc *d = s.world ? s.world->Desc(c.body_) : nullptr;
        // The velocities of a dynamic body live in the world, so they must be copied back before
        // RemoveBody below destroys them.
        if (d && d->type == BodyType::Dynamic) {
            rb->velocity_ = s.world->GetVelocity(c.body_);
            rb->angularVelocity_ = s.world->GetAngularVelocity(c.body_);
        }
        // Must not outlive the collider. Until a sync finds another primary, StepWorld moves this
        // rigid body with Integrate.
        rb->primary_ = nullptr;
    }
    if (s.world)
        s.world->RemoveBody(c.body_);
    c.body_ = 0;
    if (updateHooks)
        UpdateHooks();
}

void Physics::Refresh(Collider &c) {
    // A collider outside the world needs no update, because Register reads its current shape and
    // trigger flag when it joins.
    if (c.body_ == 0)
        return;
    PhysicsWorld &w = World();
    ShapeDesc shape = c.Shape();
    // Shape() leaves the scale out, so it has to be filled in again or the body would lose its
    // scaling.
    shape.scale = c.transform().lossyScale();
    w.SetShape(c.body_, shape);
    w.SetTrigger(c.body_, c.isTrigger());
}

void Physics::Register(Rigidbody &rb) {
    auto &v = S().rigidbodies;
    // Guards against a double entry, which would make StepWorld integrate the same rigid body
    // twice in a step.
    if (std::find(v.begin(), v.end(), &rb) == v.end())
        v.push_back(&rb);
    Touch();
    UpdateHooks();
}

void Physics::Unregister(Rigidbody &rb, bool updateHooks) {
    auto &v = S().rigidbodies;
    v.erase(std::remove(v.begin(), v.end(), &rb), v.end());
    rb.primary_ = nullptr;
    // Besides asking for a structural sync, this makes colliders look up their attachedRigidbody
    // again instead of using a cached pointer to this one.
    Touch();
    if (updateHooks)
        UpdateHooks();
}

void Physics::UpdateHooks() {
    State &s = S();
    bool needed = !s.colliders.empty() || !s.rigidbodies.empty();
    if (needed && s.physicsHook == 0) {
        s.physicsHook = Engine::AddHook(
            Phase::Physics, [] { StepWorld(Time::fixedDeltaTime()); }, "Physics step");
        s.triggersHook = Engine::AddHook(
            Phase::Triggers, [] { DispatchEvents(); }, "Physics callbacks");
    } else if (!needed && s.physicsHook != 0) {
        // Removed with the last collider, so a reset engine (which drops every hook) gets fresh ones.
        Engine::RemoveHook(s.physicsHook);
        Engine::RemoveHook(s.triggersHook);
        s.physicsHook = s.triggersHook = 0;
    }
}

// Brings one body in line with its collider: type, rigid body settings, layer, scale and pose, in
// that order. `primaryOf` is the rigid body this collider simulates for, or null; a non-primary
// collider of a dynamic rigid body becomes kinematic.
void Physics::SyncCollider(PhysicsWorld &w, Collider &c, Rigidbody *primaryOf) {
    BodyId id = c.bodyId();
    const BodyDesc *desc = w.Desc(id);
    if (!desc)
        return;
    Rigidbody *rb = c.attachedRigidbody();
    BodyType type = WantedType(rb);
    // Only the primary collider is simulated; the rest ride along with their transforms.
    if (type == BodyType::Dynamic && primaryOf != rb)
        type = BodyType::Kinematic;
    bool wasDynamic = desc->type == BodyType::Dynamic;
    if (desc->type != type)
        w.SetBodyType(id, type);
    // `desc` must point to the world's own record, since the type is read back through it after
    // SetBodyType to see what the world accepted.
    type = desc->type; // a mesh refuses to simulate and stays kinematic
    bool becameDynamic = type == BodyType::Dynamic && !wasDynamic;
    if (type == BodyType::Dynamic) {
        // Each setting is compared first, so the world is only called for values that differ.
        if (desc->mass != rb->mass())
            w.SetMass(id, rb->mass());
        if (desc->useGravity != rb->useGravity())
            w.SetUseGravity(id, rb->useGravity());
        if (desc->constraints != rb->constraints())
            w.SetConstraints(id, rb->constraints());
        if (desc->drag != rb->drag() || desc->angularDrag != rb->angularDrag())
            w.SetDamping(id, rb->drag(), rb->angularDrag());
    }
    int layer = c.gameObject().layer();
    if (desc->layer != layer)
        w.SetLayer(id, layer);
    c.syncedLayer_ = layer;
    Transform &t = c.transform();
    // A body that has just become dynamic continues even when unmoved, because its pose and stored
    // velocity still have to be handed over.
    if (!becameDynamic && t.changeCount() == c.syncedChange_)
        return;
    c.syncedChange_ = t.changeCount();
    Vector3 scale = t.lossyScale();
    if (ScaleChanged(scale, desc->shape.scale)) {
        ShapeDesc shape = c.Shape();
        shape.scale = scale;
        w.SetShape(id, shape);
    }
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    // The change count can rise while the pose ends up the same, for example after moving away and
    // back, so the values themselves decide.
    if (becameDynamic || pos != c.syncedPosition_ || rot != c.syncedRotation_) {
        // A dynamic body moved by its transform jumps there; anything else travels (and sweeps) there.
        w.SetPose(id, pos, rot, type == BodyType::Dynamic);
        c.syncedPosition_ = pos;
        c.syncedRotation_ = rot;
    }
    if (becameDynamic) {
        // Motion given before the body existed (AddForce right after AddComponent) carries over.
        w.SetVelocity(id, rb->velocity_);
        w.SetAngularVelocity(id, rb->angularVelocity_);
        // From here the world's body holds the motion; the stored copy is cleared so that it is
        // not applied again.
        rb->velocity_ = rb->angularVelocity_ = Vector3(0.0f);
    }
}

// Compares counters and the layer instead of whole poses, which keeps the check cheap for
// colliders at rest.
bool Physics::Unmoved(const Collider &c) {
    return c.transform().changeCount() == c.syncedChange_ && c.gameObject().layer() == c.syncedLayer_;
}

void Physics::SyncTransforms() {
    State &s = S();
    if (s.colliders.empty())
        return;
    PhysicsWorld &w = World();
    bool structural = s.epoch != s.syncedEpoch;
    // Every primary is chosen anew: the first collider listed for an enabled rigid body that is in
    // the world and attached to that very body. A rigid body with no such collider keeps a null
    // primary.
    if (structural) {
        for (Rigidbody *rb : s.rigidbodies) {
            rb->primary_ = nullptr;
            if (!rb->isActiveAndEnabled())
                continue;
            for (Collider *c : rb->GetComponents<Collider>())
                if (c->bodyId() != 0 && c->attachedRigidbody() == rb) {
                    rb->primary_ = c;
                    break;
                }
        }
    }
    // Recorded before the colliders are walked, so a set-up change during the walk leads to
    // another structural sync.
    s.syncedEpoch = s.epoch;
    // Takes over the kept list's memory and fills it with a snapshot of the colliders, so the loop
    // below does not iterate the map itself.
    std::vector<Collider *> all = std::move(s.syncList);
    all.clear();
    for (auto &[id, c] : s.colliders)
        all.push_back(c);
    for (Collider *c : all) {
        // Unmoved colliders of an unchanged set-up need nothing (a reparent moves the change count too).
        if (!structural && Unmoved(*c))
            continue;
        Rigidbody *rb = c->attachedRigidbody();
        SyncCollider(w, *c, rb && rb->primary_ == c ? rb : nullptr);
    }
    s.syncList = std::move(all);
}

// Narrower sync for a single ray that updates only the moved colliders the ray may meet.
void Physics::SyncForRay(const Vector3 &origin, const Vector3 &direction, float maxDistance) {
    State &s = S();
    if (s.colliders.empty())
        return;
    PhysicsWorld &w = World();
    // Falls back to the full sync when rigid bodies exist, the ray has no finite end or the world
    // is not idle, as the shortcut below covers resting colliders only.
    if (!s.rigidbodies.empty() || !std::isfinite(maxDistance) || !w.Idle()) {
        SyncTransforms();
        return;
    }
    // Resting colliders: one the ray can meet neither where the world holds it nor where it is now waits for a
    // later query (the aim ray of every frame then moves only what lies along it).
    for (auto &[id, c] : s.colliders) {
        Transform &t = c->transform();
        if (Unmoved(*c))
            continue;
        const BodyDesc *desc = w.Desc(id);
        // A collider is skipped only if its layer and scale are unchanged and the ray misses both
        // its old and its new place. Its synced change count is left as it was, so the next query
        // tests it again.
        if (desc && c->gameObject().layer() == c->syncedLayer_ && !ScaleChanged(t.lossyScale(), desc->shape.scale) &&
            !w.RayMayMeet(id, t.position(), t.rotation(), origin, direction, maxDistance))
            continue;
        // Null is right here, since this path runs only while no rigid body is registered and so
        // no primary can exist.
        SyncCollider(w, *c, nullptr);
    }
}

void Physics::Touch() { ++S().epoch; }

uint64_t Physics::SetupChanges() { return S().epoch; }

// One step in a fixed order: transforms to bodies, simulation, then poses back to transforms.
// Stepping before the sync would simulate from old poses.
void Physics::StepWorld(float dt) {
    State &s = S();
    PhysicsWorld &w = World();
    // Resting solid colliders with no rigid body in the scene: a step neither moves nor reports anything, so the
    // colliders of walking animals are brought up to date only when a query or a bounds reads them.
    if (!s.rigidbodies.empty() || !w.Idle())
        SyncTransforms();
    // Written this way round so that NaN is turned away along with zero and negative steps; the
    // sync above has still taken place.
    if (!(dt > 0.0f))
        return;
    w.Step(dt);
    std::vector<Rigidbody *> bodies = std::move(s.stepList);
    bodies.assign(s.rigidbodies.begin(), s.rigidbodies.end());
    for (Rigidbody *rb : bodies) {
        if (!rb->isActiveAndEnabled())
            continue;
        if (Collider *c = rb->primary_) {
            const BodyDesc *d = w.Desc(c->bodyId());
            // A kinematic primary follows its transform, so there is nothing to copy back.
            if (!d || d->type != BodyType::Dynamic)
                continue;
            Transform &t = c->transform();
            t.SetPositionAndRotation(w.GetPosition(c->bodyId()), w.GetRotation(c->bodyId()));
            // Recorded as already exchanged. Otherwise the next sync would take the simulation's
            // own movement for a move by the user and make the body jump. The values are read back
            // from the transform because SyncCollider compares against those.
            c->syncedPosition_ = t.position();
            c->syncedRotation_ = t.rotation();
            c->syncedChange_ = t.changeCount();
        } else {
            Integrate(*rb, dt, w.GetGravity());
        }
    }
    s.stepList = std::move(bodies);
}

void Physics::DispatchEvents() {
    if (!S().world)
        return;
    // A separate list, so callbacks that change the world do not disturb this loop.
    std::vector<ContactEvent> events = S().world->Events();
    using K = ContactEvent::Kind;
    for (const ContactEvent &e : events) {
        // Looked up when the event's turn comes: if an earlier callback unregistered either
        // collider, the lookup gives null and neither side is called.
        Ref<Collider> a = ColliderOf(e.a);
        Ref<Collider> b = ColliderOf(e.b);
        switch (e.kind) {
        case K::TriggerEnter:
            SendTrigger(a, b, &Behaviour::OnTriggerEnter, "OnTriggerEnter");
            SendTrigger(b, a, &Behaviour::OnTriggerEnter, "OnTriggerEnter");
            break;
        case K::TriggerStay:
            SendTrigger(a, b, &Behaviour::OnTriggerStay, "OnTriggerStay");
            SendTrigger(b, a, &Behaviour::OnTriggerStay, "OnTriggerStay");
            break;
        case K::TriggerExit:
            SendTrigger(a, b, &Behaviour::OnTriggerExit, "OnTriggerExit");
            SendTrigger(b, a, &Behaviour::OnTriggerExit, "OnTriggerExit");
            break;
        case K::CollisionEnter:
            // The flag says whether the receiver is the event's body A; the second call passes
            // false to get the flipped view.
            SendCollision(a, b, e, true, &Behaviour::OnCollisionEnter, "OnCollisionEnter");
            SendCollision(b, a, e, false, &Behaviour::OnCollisionEnter, "OnCollisionEnter");
            break;
        case K::CollisionStay:
            SendCollision(a, b, e, true, &Behaviour::OnCollisionStay, "OnCollisionStay");
            SendCollision(b, a, e, false, &Behaviour::OnCollisionStay, "OnCollisionStay");
            break;
        case K::CollisionExit:
            SendCollision(a, b, e, true, &Behaviour::OnCollisionExit, "OnCollisionExit");
            SendCollision(b, a, e, false, &Behaviour::OnCollisionExit, "OnCollisionExit");
            break;
        }
    }
}

void Physics::ResetSettings() {
    State &s = S();
    s.queriesHitTriggers = true;
    PhysicsWorld &w = World();
    w.SetGravity(kDefaultGravity);
    // Visits each unordered pair once, including a layer with itself: three layers would give 6
    // calls, not 9. Registered colliders and rigid bodies are kept.
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = a; b < kLayerCount; ++b)
            w.IgnoreLayerCollision(a, b, false);
}

// Does by hand what the two engine hooks do, so the callbacks have run by the time it returns.
void Physics::Simulate(float dt) {
    StepWorld(dt);
    DispatchEvents();
}

bool Physics::Raycast(const Vector3 &origin, const Vector3 &direction, RaycastHit &hit, float maxDistance,
                      int layerMask, std::optional<QueryTriggers> triggers) {
    SyncForRay(origin, direction, maxDistance);
    // The cast turns a mask of -1 into all 32 bits set, which selects every layer the mask can
    // name.
    auto found = World().Raycast(origin, direction, maxDistance, uint32_t(layerMask), TriggersOf(triggers));
    // A miss overwrites `hit` with defaults, so a result from an earlier call cannot linger.
    hit = found ? ToHit(*found) : RaycastHit{};
    return found.has_value();
}

bool Physics::Raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance, int layerMask,
                      std::optional<QueryTriggers> triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray &ray, RaycastHit &hit, float maxDistance, int layerMask,
                      std::optional<QueryTriggers> triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3 &origin, const Vector3 &direction, float maxDistance,
                                            int layerMask, std::optional<QueryTriggers> triggers) {
    // Uses the full sync, not the narrower one of the single ray, so moved colliders are all up to
    // date.
    SyncTransforms();
    std::vector<RaycastHit> out;
    for (const PhysicsHit &h :
         World().RaycastAll(origin, direction, maxDistance, uint32_t(layerMask), TriggersOf(triggers)))
        out.push_back(ToHit(h));
    return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray &ray, float maxDistance, int layerMask,
                                            std::optional<QueryTriggers> triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const Vector3 &center, float radius, int layerMask,
                                                  std::optional<QueryTriggers> triggers) {
    SyncTransforms();
    std::vector<Ref<Collider>> out;
    // Bodies with no registered collider are left out; when nothing overlaps, the list is empty.
    for (BodyId id : World().OverlapSphere(center, radius, uint32_t(layerMask), TriggersOf(triggers)))
        if (Collider *c = ColliderOf(id))
            out.emplace_back(c);
    return out;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    World().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return World().GetIgnoreLayerCollision(layer1, layer2);
}

Vector3 Physics::gravity() { return World().GetGravity(); }
void Physics::SetGravity(const Vector3 &gravity) { World().SetGravity(gravity); }
bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { S().queriesHitTriggers = hit; }

} // namespace engine
