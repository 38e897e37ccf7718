/*
 * Runs a rigid-body world on Bullet behind integer body ids. Each body pairs a description with a
 * Bullet shape and rigid body built from it; property setters change the description, then
 * re-apply it, re-inserting the body where Bullet's existing pairs would be stale. A step lets
 * Bullet simulate, gathers touching pairs from its contact manifolds and from sweeps of fast
 * bodies, and compares them with the previous step's pairs to produce enter, stay and exit events.
 * Queries read the same Bullet world, so poses must be set before the query or step that should
 * see them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Debug.h"

namespace engine {

namespace {

// Bullet's default margin; boxes keep it inside their extents, thin boxes get a smaller one.
constexpr float kBoxMargin = 0.04f;
// Smallest half size of a shape, so degenerate sizes stay valid for Bullet.
constexpr float kMinHalfSize = 1e-4f;
// Contacts closer than this count as touching.
constexpr float kTouchDistance = 1e-3f;

btVector3 ToBt(const glm::vec3 &v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3 &v) { return {v.x(), v.y(), v.z()}; }
// Quaternions convert component-wise; the rotation matrices agree in either handedness.
btQuaternion ToBt(const glm::quat &q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first while Bullet's takes it last, so the order differs between the
// two directions; mixing them up would give a plausible but wrong rotation.
glm::quat ToGlm(const btQuaternion &q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool Finite(const glm::vec3 &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A quaternion of almost zero length is refused too, since callers normalize it next and it holds
// no meaningful rotation.
bool Finite(const glm::quat &q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::length(q) > 1e-6f;
}

// Gives one key for a pair whichever way round it is named: the lower id fills the high 32 bits,
// the higher id the low ones. PairKey(7, 3) and PairKey(3, 7) both give 3 * 2^32 + 7. Maps ordered
// by this key walk the pairs by lower id, then by higher id.
uint64_t PairKey(BodyId a, BodyId b) {
    if (a > b)
        std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

} // namespace

namespace {

// A body's description with the Bullet objects built from it. Members are destroyed in reverse
// order, so the rigid body goes before the shape it points to, and the shape before the mesh
// arrays it reads. Bullet's user pointer and the walk list hold its address, so a Body must not be
// moved.
struct Body {
    BodyId id = 0;
    BodyDesc desc;
    glm::vec3 offset{0.0f};              // shape centre from the origin, scaled, in body space
    std::vector<glm::vec3> meshVertices; // scaled mesh vertices in shape space
    std::vector<int> meshIndices;        // valid triangles only
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rb;
    glm::vec3 localHalf{0.0f}; // half size of the shape in shape space (convex shapes)
    float innerRadius = 0.0f;  // radius of a sphere inside the shape, for sweeps
    // Mirrors whether Bullet's world holds the rigid body right now; a disabled body exists but is
    // not in the world.
    bool inWorld = false;
    // Where this step's trigger sweep starts: the pose at the last step, kept only from the first move after it
    // (sweepInterval says after which step); a body that has not moved since simply starts where it is.
    btTransform sweepStart;
    uint64_t sweepInterval = 0;
    // Read just before the simulation, because the solver has already changed the velocity
    // afterwards; events take their relative velocity from here.
    glm::vec3 preStepVelocity{0.0f};
};

// Filter shared by ray casts and sphere overlaps: a body must be in the world, sit on a layer
// whose bit is set in the mask and, when triggers are ignored, not be one. With mask 0b100 a body
// on layer 2 passes and one on layer 3 does not. The shift relies on layers being kept in 0-31.
bool Accepts(const btCollisionObject *obj, uint32_t mask, QueryTriggers triggers) {
    auto *b = static_cast<const Body *>(obj->getUserPointer());
    if (!b || !b->inWorld)
        return false;
    if (!((mask >> b->desc.layer) & 1u))
        return false;
    return !(b->desc.isTrigger && triggers == QueryTriggers::Ignore);
}

// What is remembered about a touching pair from one step to the next, stored under its PairKey.
struct PairState {
    bool trigger = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

} // namespace

// Bullet refreshes every body's box in the broadphase at each step. Only simulated bodies move inside a step;
// a static or kinematic body moves only through SetPose (which refreshes its box at once) or a re-insertion (which
// makes a new one), so their boxes are already right and refreshing them again every step only costs time.
class MovedBoxesWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject *obj = m_collisionObjects[i];
            if (!obj->isStaticOrKinematicObject())
                updateSingleAabb(obj);
        }
    }
};

struct PhysicsWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        Impl *impl = nullptr;
        // Decides whether Bullet keeps a pair whose boxes overlap, and so whether CollectPairs can
        // ever see it. Bullet asks when it adds a pair and then keeps the answer, which is why a
        // change of type, trigger flag or layer has to go through Reinsert.
        bool needBroadphaseCollision(btBroadphaseProxy *p0, btBroadphaseProxy *p1) const override {
            auto *b0 = static_cast<Body *>(static_cast<btCollisionObject *>(p0->m_clientObject)->getUserPointer());
            auto *b1 = static_cast<Body *>(static_cast<btCollisionObject *>(p1->m_clientObject)->getUserPointer());
            if (!b0 || !b1)
                return true;
            // Two static bodies are skipped even if one is a trigger, so a static trigger reports
            // only kinematic and dynamic visitors.
            if (b0->desc.type == BodyType::Static && b1->desc.type == BodyType::Static)
                return false;
            // Solid pairs without a simulated side neither push nor report anything: skip their narrow phase.
            bool simulated = b0->desc.type == BodyType::Dynamic || b1->desc.type == BodyType::Dynamic;
            // A kinematic door against a static wall stops here, while the same door against a
            // static trigger goes on to the layer test.
            if (!simulated && !b0->desc.isTrigger && !b1->desc.isTrigger)
                return false;
            return !impl->Ignored(b0->desc.layer, b1->desc.layer);
        }
    };

    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, 4.4 MB written at every start; a
    // stage makes a few hundred pairs at most, and a full pool takes more from the heap.
    static btDefaultCollisionConstructionInfo Pools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    // Declared first so it outlives the Bullet objects that hold it.
    Filter filter;
    btDefaultCollisionConfiguration config{Pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Bullet's world takes pointers to the dispatcher, broadphase, solver and configuration, so
    // these must be declared above it: they are then built before it and destroyed after it.
    MovedBoxesWorld world{&dispatcher, &broadphase, &solver, &config};
    // Owns the bodies through pointers, so AddBody can hand out a body's address before moving it
    // into the map.
    std::map<BodyId, std::unique_ptr<Body>> bodies;
    // The same bodies in the same order (by id), for the walks of every step.
    std::vector<Body *> walk;
    // Only counts up from 1: 0 stays free to mean no body, and a removed body's id is not handed
    // to the next one.
    BodyId nextId = 1;
    // One row of 32 bits per layer: bit b of ignore[a] is set when the two layers pass through
    // each other. IgnoreLayerCollision writes both rows, so the matrix stays symmetric and either
    // order of asking will do.
    uint32_t ignore[kLayerCount] = {};
    // The pairs found touching by the last step that was not idle, against which the next one
    // tells enter, stay and exit apart.
    std::map<uint64_t, PairState> pairs;
    std::vector<ContactEvent> events;
    uint64_t steps = 0; // steps taken, idle ones included
    // Bodies in the world that a step simulates or reports on (dynamic or trigger), recounted after bodies come,
    // go or are re-inserted.
    size_t active = 0;
    bool activeKnown = false;

    Impl() {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(kDefaultGravity));
    }

    // The body map is declared after the Bullet world and so is destroyed before it; removing the
    // rigid bodies here keeps the world from holding pointers to freed objects while it is torn
    // down.
    ~Impl() {
        for (auto &[id, body] : bodies)
            if (body->inWorld)
                world.removeRigidBody(body->rb.get());
    }

    bool Ignored(int a, int b) const { return (ignore[a] >> b) & 1u; }

    Body *Find(BodyId id) const {
        auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    // Builds the Bullet shape with the owner's scale multiplied in, and fills the offset, the
    // inner radius and the half size or mesh buffers. The old mesh data is dropped at once, so a
    // caller replacing a live shape must first take the body out of the world and hold on to the
    // old shape and data, as SetShape does.
    void BuildShape(Body &b) {
        const ShapeDesc &s = b.desc.shape;
        glm::vec3 scale = glm::abs(s.scale);
        // The centre takes the signed scale, so a mirrored owner carries its shape to the mirrored
        // side, while box, sphere and capsule sizes use the absolute scale. A centre of (1, 0, 0)
        // under scale (-2, 1, 1) gives the offset (-2, 0, 0).
        b.offset = s.center * s.scale;
        b.meshVertices.clear();
        b.meshIndices.clear();
        b.meshData.reset();
        switch (s.type) {
        case ShapeType::Box: {
            // A flat box keeps a sliver of thickness: size (2, 1, 0) at scale 1 gives half sizes
            // (1, 0.5, 0.0001).
            glm::vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(kMinHalfSize));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            float smallest = std::min({half.x, half.y, half.z});
            // The margin takes at most half of the thinnest half size, so the core of the box
            // never shrinks to nothing: a half size of 0.5 gets the full 0.04, one of 0.01 gets
            // 0.005.
            box->setMargin(std::min(kBoxMargin, smallest * 0.5f));
            b.shape = std::move(box);
            b.localHalf = half;
            b.innerRadius = smallest;
            break;
        }
        case ShapeType::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale
            // (1, 3, 2) becomes 1.5.
            float r = std::max(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMinHalfSize);
            b.shape = std::make_unique<btSphereShape>(r);
            b.localHalf = glm::vec3(r);
            b.innerRadius = r;
            break;
        }
        case ShapeType::Capsule: {
            float r = std::max(std::abs(s.radius) * std::max(scale.x, scale.z), kMinHalfSize);
            // Bullet wants only the length between the cap centres, so two radii come off the full
            // height. Height 2 with radius 0.5 leaves 1; height 0.8 with the same radius would
            // leave -0.2, which is clamped to 0 and makes a sphere.
            float cylinder = std::max(0.0f, std::abs(s.height) * scale.y - 2.0f * r);
            b.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            b.localHalf = glm::vec3(r, cylinder * 0.5f + r, r);
            b.innerRadius = r;
            break;
        }
        case ShapeType::Mesh: {
            // No inner sphere is assumed for a mesh, and the zero also switches off the trigger
            // sweep and Bullet's continuous collision for the body.
            b.innerRadius = 0.0f;
            if (s.mesh) {
                for (const glm::vec3 &v : s.mesh->vertices)
                    b.meshVertices.push_back(v * s.scale);
                // Rounds down to whole triangles: 8 indices give 6, and the two left over count as
                // one dropped triangle in the message.
                size_t count = s.mesh->indices.size() / 3 * 3;
                size_t dropped = 0;
                for (size_t i = 0; i < count; i += 3) {
                    const uint32_t *t = &s.mesh->indices[i];
                    // Bullet reads vertices straight from the buffer by index, so a triangle that
                    // names a vertex beyond its end must not reach it.
                    if (t[0] >= b.meshVertices.size() || t[1] >= b.meshVertices.size() ||
                        t[2] >= b.meshVertices.size()) {
                        ++dropped;
                        continue;
                    }
                    b.meshIndices.insert(b.meshIndices.end(), {int(t[0]), int(t[1]), int(t[2])});
                }
                if (dropped > 0 || count != s.mesh->indices.size())
                    Debug::LogErrorf("Mesh collider: dropped {} triangles with vertex indices out of range",
                                     dropped + (count != s.mesh->indices.size() ? 1 : 0));
            }
            if (b.meshIndices.empty()) {
                // Nothing to collide with; an empty compound keeps the body valid and hits nothing.
                b.shape = std::make_unique<btCompoundShape>();
                break;
            }
            // Bullet keeps pointers into meshVertices and meshIndices instead of copying them, so
            // both vectors must stay unchanged while the shape is in use. The cast needs btScalar
            // to be a float, like the components of glm::vec3.
            b.meshData = std::make_unique<btTriangleIndexVertexArray>(
                int(b.meshIndices.size() / 3), b.meshIndices.data(), int(3 * sizeof(int)), int(b.meshVertices.size()),
                reinterpret_cast<btScalar *>(b.meshVertices.data()), int(sizeof(glm::vec3)));
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(b.meshData.get(), true);
            mesh->setMargin(0.0f);
            b.shape = std::move(mesh);
            break;
        }
        }
    }

    // Bullet places a body at its shape's centre while callers name the body's origin, so the
    // offset, turned with the body, is added here and taken off again in GetPosition. With offset
    // (1, 0, 0) and a turn of 90 degrees about y, an origin at zero puts the shape at (0, 0, -1).
    // The rotation must have unit length.
    btTransform ShapeTransform(const Body &b, const glm::vec3 &pos, const glm::quat &rot) const {
        glm::vec3 at = pos + rot * b.offset;
        return btTransform(ToBt(rot), ToBt(at));
    }

    // Carries type, trigger flag, mass, constraints and damping from the description to Bullet.
    // The shape must be built first, because the inertia and the sweep radii come from it. Pairs
    // Bullet already holds are not revisited here; that is the part Reinsert adds.
    void ApplyMotion(Body &b) {
        btRigidBody &rb = *b.rb;
        bool dynamic = b.desc.type == BodyType::Dynamic;
        // The three flags set below are cleared first, so a change of type leaves no trace of the
        // old one; other flags are kept.
        int flags =
            rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.desc.type == BodyType::Static)
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (b.desc.type == BodyType::Kinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.desc.isTrigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        // Bullet takes a mass of 0 to mean immovable, so a dynamic body gets at least a tiny mass
        // and the other types get exactly 0.
        float mass = dynamic ? std::max(b.desc.mass, 1e-7f) : 0.0f;
        if (dynamic)
            b.shape->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        // setMassProps changes the local inertia only; the world-space tensor that AddTorque reads
        // has to be recomputed.
        rb.updateInertiaTensor();
        // A body that is no longer simulated must not keep its last velocity, since GetVelocity
        // and the events read it straight from Bullet.
        if (!dynamic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        // Bodies never fall asleep, so no setter or force has to wake one first.
        rb.setActivationState(DISABLE_DEACTIVATION);
        uint32_t c = b.desc.constraints;
        // A factor of 0 keeps forces and impulses from changing that component of the velocity;
        // FreezePositionY alone gives (1, 0, 1). Velocity the body already has is not cleared by
        // this, so SetConstraints does that itself.
        rb.setLinearFactor(
            btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
        rb.setAngularFactor(
            btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
        rb.setDamping(std::clamp(b.desc.drag * 0.02f, 0.0f, 1.0f), std::clamp(b.desc.angularDrag * 0.02f, 0.0f, 1.0f));
        // Fast movers: Bullet sweeps a sphere inside the shape against solid colliders.
        if (dynamic && b.innerRadius > 0.0f) {
            // Bullet sweeps only when one step's motion exceeds the threshold: a sphere of radius
            // 0.5 that moves more than 0.5 in a step is swept with a radius of 0.45.
            rb.setCcdMotionThreshold(b.innerRadius);
            rb.setCcdSweptSphereRadius(b.innerRadius * 0.9f);
        } else {
            rb.setCcdMotionThreshold(0.0f);
        }
    }

    // The flag is needed besides the zero vector: without it Bullet would hand the body the
    // world's gravity again when the body is added or the world's gravity changes.
    void ApplyGravity(Body &b) {
        if (b.desc.type == BodyType::Dynamic && b.desc.useGravity) {
            b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.rb->setGravity(world.getGravity());
        } else {
            b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.rb->setGravity(btVector3(0, 0, 0));
        }
    }

    // Does nothing for a body that is disabled or already in the world, so callers need not check
    // either.
    void Insert(Body &b) {
        if (b.inWorld || !b.desc.enabled)
            return;
        // The wide-open group and mask leave the choice of pairs to Filter, which takes the place
        // of Bullet's own group test.
        world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        ApplyGravity(b); // adding resets a body's gravity to the world's
        b.inWorld = true;
        // The sweep starts afresh at the present pose, so a way travelled while out of the world
        // is not swept for triggers.
        b.sweepStart = b.rb->getWorldTransform();
        b.sweepInterval = steps;
        activeKnown = false;
    }

    // Takes a body out and forgets its pairs, so no exit event follows for them: the next step has
    // nothing left to compare.
    void Extract(Body &b) {
        if (!b.inWorld)
            return;
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
        activeKnown = false;
        DropPairs(b.id);
    }

    // True when a step can neither move a body nor report a contact: no dynamic body and no trigger is in the
    // world (solid static and kinematic bodies make no pairs among themselves) and no pair is left to end.
    bool Idle() {
        if (!activeKnown) {
            active = 0;
            for (const Body *b : walk)
                if (b->inWorld && (b->desc.type == BodyType::Dynamic || b->desc.isTrigger))
                    ++active;
            activeKnown = true;
        }
        return active == 0 && pairs.empty();
    }

    // The pose a body's sweep starts from.
    const btTransform &SweepStart(const Body &b) const {
        // An idle step raises the step count without touching the bodies, so a differing
        // sweepInterval marks the stored start as out of date. The body has not been moved since,
        // and its present pose is the right start.
        return b.sweepInterval == steps ? b.sweepStart : b.rb->getWorldTransform();
    }

    // Re-adds a body so Bullet rebuilds its pairs under the new flags, layer or shape.
    void Reinsert(Body &b) {
        bool was = b.inWorld;
        if (was) {
            // Removed directly and not through Extract, which would drop the pairs and with them
            // the exit events this change may cause.
            world.removeRigidBody(b.rb.get());
            b.inWorld = false;
        }
        ApplyMotion(b);
        if (was)
            Insert(b);
    }

    void DropPairs(BodyId id) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            // The body may be the lower or the higher id of a pair, so both halves of the key are
            // compared.
            if (uint32_t(it->first >> 32) == id || uint32_t(it->first) == id)
                it = pairs.erase(it);
            else
                ++it;
        }
    }

    float RayLength(const glm::vec3 &origin, float maxDistance) const {
        if (std::isfinite(maxDistance))
            return maxDistance;
        // An endless ray ends just past the farthest corner of the bodies' own boxes (not of Bullet's tree, whose
        // boxes grow as bodies move, which would make the ray's answer hang on how they moved).
        btVector3 lo(0, 0, 0), hi(0, 0, 0);
        bool any = false;
        for (const Body *b : walk) {
            if (!b->inWorld)
                continue;
            btVector3 bodyLo, bodyHi;
            b->shape->getAabb(b->rb->getWorldTransform(), bodyLo, bodyHi);
            if (any) {
                lo.setMin(bodyLo);
                hi.setMax(bodyHi);
            } else {
                lo = bodyLo;
                hi = bodyHi;
                any = true;
            }
        }
        // Takes the farther side on each axis. From (0, 0, -5) with one box from (-1, -1, -1) to
        // (1, 1, 1) this is (1, 1, 6), about 6.16 long, so the ray runs 7.16. With no body in the
        // world the box is the single point zero.
        glm::vec3 far = glm::max(glm::abs(origin - ToGlm(lo)), glm::abs(origin - ToGlm(hi)));
        return glm::length(far) + 1.0f;
    }

    // The segment a ray cast tests, false for a ray that tests nothing.
    bool RaySegment(const glm::vec3 &origin, const glm::vec3 &direction, float maxDistance, glm::vec3 &dir,
                    float &range, glm::vec3 &to) const {
        // The negated comparisons also catch NaN, for which every such comparison is false. The
        // direction need not have unit length; it is normalized here, so distances are in world
        // units.
        float len = glm::length(direction);
        if (!(len > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(len) || !Finite(origin))
            return false;
        dir = direction / len;
        range = RayLength(origin, maxDistance);
        to = origin + dir * range;
        return true;
    }

    // Whether the ray tests the body at all: its own box placed at `at` must lie on the segment.
    static bool RayCrossesBox(const Body &b, const btTransform &at, const btVector3 &from, const btVector3 &to) {
        btVector3 lo, hi, normal;
        b.shape->getAabb(at, lo, hi);
        // Limits the test to the segment itself: 1 is the fraction at its far end.
        btScalar param = 1.0f;
        return btRayAabb(from, to, lo, hi, param, normal);
    }

    struct RayCallback : btCollisionWorld::RayResultCallback {
        const Impl *impl;
        uint32_t mask;
        QueryTriggers triggers;
        bool all;
        btVector3 from, to;
        std::map<BodyId, std::pair<float, glm::vec3>> hits; // nearest fraction and normal per body met
        RayCallback(const Impl *i, uint32_t m, QueryTriggers t, bool a, const btVector3 &f, const btVector3 &e)
            : impl(i), mask(m), triggers(t), all(a), from(f), to(e) {}
        bool needsCollision(btBroadphaseProxy *proxy) const override {
            auto *obj = static_cast<btCollisionObject *>(proxy->m_clientObject);
            if (!Accepts(obj, mask, triggers))
                return false;
            // Bullet passes on every body whose box in its tree the ray meets, and those boxes grow around a body
            // that moves, by amounts that hang on how it moved. Its ray test near a box can report a touch the ray
            // does not make, so only bodies whose own box the ray crosses are tested: a ray gets one answer
            // however the bodies came to where they are.
            return RayCrossesBox(*static_cast<const Body *>(obj->getUserPointer()), obj->getWorldTransform(), from, to);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult &r, bool normalInWorldSpace) override {
            const btCollisionObject *obj = r.m_collisionObject;
            // Some hit normals arrive in the object's own frame; its basis turns those into world
            // space.
            btVector3 n =
                normalInWorldSpace ? r.m_hitNormalLocal : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            BodyId id = static_cast<const Body *>(obj->getUserPointer())->id;
            float f = r.m_hitFraction;
            // Every body met is kept, the nearest one too: Bullet passes on only strictly nearer touches, so of
            // two bodies met at the same point the one its tree happens to offer first would win. Equal touches of
            // one body (two triangles of a mesh) keep the last for the nearest hit, the first for the full list.
            auto it = hits.find(id);
            if (it == hits.end() || f < it->second.first || (!all && f == it->second.first))
                hits[id] = {f, ToGlm(n)};
            m_collisionObject = obj;
            // Returning the unchanged fraction keeps Bullet testing the full length of the ray; a
            // lowered one would hide the bodies behind the first.
            return m_closestHitFraction;
        }
    };

    // Casts once and gives at most one hit per body, its nearest touch. Both modes gather all the
    // bodies met; `all` only settles which of several equal touches of one body is kept.
    std::vector<PhysicsHit> Cast(const glm::vec3 &origin, const glm::vec3 &direction, float maxDistance, uint32_t mask,
                                 QueryTriggers triggers, bool all) const {
        std::vector<PhysicsHit> out;
        glm::vec3 dir, to;
        float range = 0.0f;
        if (!RaySegment(origin, direction, maxDistance, dir, range, to))
            return out;
        RayCallback cb(this, mask, triggers, all, ToBt(origin), ToBt(to));
        world.rayTest(ToBt(origin), ToBt(to), cb);
        for (auto &[id, hit] : cb.hits) {
            // The fraction counts along the whole segment: 0.25 of a ray 40 long is a distance of
            // 10.
            float distance = hit.first * range;
            glm::vec3 n = hit.second;
            float nl = glm::length(n);
            out.push_back({id, origin + dir * distance, nl > 0.0f ? n / nl : n, distance});
        }
        // Equal distances are ordered by id, so the list, and with it the nearest hit, does not
        // depend on the order in which Bullet offers bodies.
        std::sort(out.begin(), out.end(), [](const PhysicsHit &a, const PhysicsHit &b) {
            return a.distance != b.distance ? a.distance < b.distance : a.body < b.body;
        });
        return out;
    }

    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
        const Body *mover;
        std::vector<const Body *> hits;
        // Lets solid bodies and other layers through as well; SweepTriggers sorts those out after
        // the sweep.
        bool needsCollision(btBroadphaseProxy *proxy) const override {
            auto *b =
                static_cast<const Body *>(static_cast<btCollisionObject *>(proxy->m_clientObject)->getUserPointer());
            return b && b != mover && b->inWorld;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult &r, bool) override {
            // Starting contacts were seen by the previous step.
            if (r.m_hitFraction > 1e-6f)
                hits.push_back(static_cast<const Body *>(r.m_hitCollisionObject->getUserPointer()));
            // The fraction is not lowered, so the sweep carries on past the first body to those
            // behind it.
            return m_closestHitFraction;
        }
    };

    // Trigger pairs a fast body crossed between two steps without overlapping at either end.
    void SweepTriggers(std::map<uint64_t, PairState> &now) {
        for (Body *body : walk) {
            Body &b = *body;
            if (!b.inWorld || b.desc.type == BodyType::Static || b.innerRadius <= 0.0f)
                continue;
            const btTransform &end = b.rb->getWorldTransform();
            const btTransform &start = SweepStart(b);
            btVector3 moved = end.getOrigin() - start.getOrigin();
            // After such a short move the inner sphere still covers its old centre, so the pair is
            // left to CollectPairs. A sphere of radius 0.5 that moved 0.4 is skipped, one that
            // moved 3 is swept.
            if (moved.length() <= b.innerRadius)
                continue;
            btSphereShape probe(b.innerRadius);
            SweepCallback cb;
            cb.mover = &b;
            btTransform from(btQuaternion::getIdentity(), start.getOrigin());
            btTransform to(btQuaternion::getIdentity(), end.getOrigin());
            world.convexSweepTest(&probe, from, to, cb, 0.0f);
            for (const Body *other : cb.hits) {
                if (!b.desc.isTrigger && !other->desc.isTrigger)
                    continue;
                if (Ignored(b.desc.layer, other->desc.layer))
                    continue;
                // Keeps the contact point of an entry CollectPairs has already made; a new entry
                // has none, so its point and normal stay zero.
                PairState &p = now[PairKey(b.id, other->id)];
                p.trigger = true;
            }
        }
    }

    // Reduces each contact manifold to its deepest contact. Bullet keeps manifolds for pairs whose
    // boxes merely overlap, so a manifold alone does not mean that the bodies touch.
    void CollectPairs(std::map<uint64_t, PairState> &now) {
        int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold *m = dispatcher.getManifoldByIndexInternal(i);
            auto *b0 = static_cast<const Body *>(m->getBody0()->getUserPointer());
            auto *b1 = static_cast<const Body *>(m->getBody1()->getUserPointer());
            if (!b0 || !b1 || !b0->inWorld || !b1->inWorld)
                continue;
            int deepest = -1;
            // Distances are negative in penetration, so the smallest is the deepest, and starting
            // at the touch limit leaves out near misses. Of 0.02, -0.01 and -0.03 the third is
            // taken; 0.02 alone makes no pair.
            float depth = kTouchDistance;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                float d = m->getContactPoint(k).getDistance();
                if (d <= depth) {
                    depth = d;
                    deepest = k;
                }
            }
            if (deepest < 0)
                continue;
            bool trigger = b0->desc.isTrigger || b1->desc.isTrigger;
            // Solid contacts are reported only when something there is simulated.
            if (!trigger && b0->desc.type != BodyType::Dynamic && b1->desc.type != BodyType::Dynamic)
                continue;
            const btManifoldPoint &cp = m->getContactPoint(deepest);
            PairState p;
            p.trigger = trigger;
            // Bullet's normal points from body1 towards body0; events name the lower id as a.
            glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
            p.normal = b0->id < b1->id ? n : -n;
            p.point = ToGlm(cp.getPositionWorldOnB());
            now[PairKey(b0->id, b1->id)] = p;
        }
    }

    // Splits the key back into its ids. For an exit the state comes from the previous step, so
    // point and normal are the last ones seen, while the relative velocity belongs to the step
    // just taken.
    ContactEvent MakeEvent(ContactEvent::Kind kind, uint64_t key, const PairState &p) const {
        ContactEvent e;
        e.kind = kind;
        e.a = BodyId(key >> 32);
        e.b = BodyId(key & 0xFFFFFFFFu);
        e.point = p.point;
        e.normal = p.normal;
        const Body *a = Find(e.a);
        const Body *b = Find(e.b);
        if (a && b)
            e.relativeVelocity = a->preStepVelocity - b->preStepVelocity;
        return e;
    }

    void Step(float dt) {
        if (Idle()) {
            // Nothing to simulate or report: Bullet's step (its pair search above all) would find nothing.
            events.clear();
            ++steps;
            return;
        }
        for (Body *b : walk)
            b->preStepVelocity = ToGlm(b->rb->getLinearVelocity());
        // With zero substeps allowed Bullet takes a single step of length dt and carries no
        // leftover time into the next call.
        world.stepSimulation(dt, 0, dt);
        std::map<uint64_t, PairState> now;
        CollectPairs(now);
        SweepTriggers(now);
        // Raised only after SweepTriggers, because SweepStart compares each body's sweepInterval
        // with the interval that is just ending.
        ++steps;
        for (Body *b : walk)
            if (b->inWorld) {
                b->sweepStart = b->rb->getWorldTransform();
                b->sweepInterval = steps;
            }

        events.clear();
        using K = ContactEvent::Kind;
        // Exits come first, then enters, then stays, each group in id order because the maps are
        // sorted. A pair that turned from solid to trigger counts as both: CollisionExit under its
        // old kind, then TriggerEnter under the new one.
        for (auto &[key, p] : pairs) {
            auto it = now.find(key);
            if (it == now.end() || it->second.trigger != p.trigger)
                events.push_back(MakeEvent(p.trigger ? K::TriggerExit : K::CollisionExit, key, p));
        }
        for (auto &[key, p] : now) {
            auto it = pairs.find(key);
            if (it == pairs.end() || it->second.trigger != p.trigger)
                events.push_back(MakeEvent(p.trigger ? K::TriggerEnter : K::CollisionEnter, key, p));
        }
        for (auto &[key, p] : now) {
            auto it = pairs.find(key);
            if (it != pairs.end() && it->second.trigger == p.trigger)
                events.push_back(MakeEvent(p.trigger ? K::TriggerStay : K::CollisionStay, key, p));
        }
        // Replaced only now, as the three loops above read both the old and the new pairs.
        pairs = std::move(now);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Repairs a bad description instead of refusing it, so the caller gets a usable id either way. The
// corrections go into the stored copy and show up in Desc.
BodyId PhysicsWorld::AddBody(const BodyDesc &desc) {
    auto body = std::make_unique<Body>();
    Body &b = *body;
    b.id = impl_->nextId++;
    b.desc = desc;
    if (!Finite(b.desc.position) || !Finite(b.desc.rotation)) {
        // A broken pose would poison Bullet's tree of boxes; start at the origin instead.
        Debug::LogError("Physics body: position or rotation is not a finite value; placed at the origin");
        b.desc.position = glm::vec3(0.0f);
        b.desc.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    if (b.desc.layer < 0 || b.desc.layer >= kLayerCount) {
        Debug::LogErrorf("Physics body: layer {} is out of range 0-31; using layer 0", b.desc.layer);
        b.desc.layer = 0;
    }
    if (b.desc.shape.type == ShapeType::Mesh && b.desc.type == BodyType::Dynamic) {
        Debug::LogWarning("Physics body: a mesh collider cannot be simulated; it moves as a kinematic body");
        // SetShape and SetBodyType apply the same rule, so no mesh body is ever dynamic and
        // ApplyMotion never asks a triangle mesh for its inertia.
        b.desc.type = BodyType::Kinematic;
    }
    impl_->BuildShape(b);
    // Built with mass 0 and no motion state: ApplyMotion sets the real mass below, and poses are
    // read directly from the world transform.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.shape.get());
    info.m_startWorldTransform = impl_->ShapeTransform(b, b.desc.position, glm::normalize(b.desc.rotation));
    b.rb = std::make_unique<btRigidBody>(info);
    // Must be set before Insert, because Filter finds the Body through it and lets objects without
    // one pass unchecked.
    b.rb->setUserPointer(&b);
    impl_->ApplyMotion(b);
    BodyId id = b.id;
    impl_->walk.push_back(body.get()); // ids only grow, so the list stays in id order
    impl_->bodies.emplace(id, std::move(body));
    impl_->Insert(*impl_->bodies[id]);
    return id;
}

void PhysicsWorld::RemoveBody(BodyId id) {
    Body *b = impl_->Find(id);
    if (!b)
        return;
    // Bullet's world, the pair list and the walk list must let go of the body before the map frees
    // it.
    impl_->Extract(*b);
    std::erase(impl_->walk, b);
    impl_->bodies.erase(id);
}

bool PhysicsWorld::HasBody(BodyId id) const { return impl_->Find(id) != nullptr; }
size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }

// The pointer holds until the body is removed. Position and rotation in it stay as AddBody stored
// them; SetPose and the simulation change only Bullet's transform, which GetPosition and
// GetRotation read.
const BodyDesc *PhysicsWorld::Desc(BodyId id) const {
    Body *b = impl_->Find(id);
    return b ? &b->desc : nullptr;
}

void PhysicsWorld::SetPose(BodyId id, const glm::vec3 &position, const glm::quat &rotation, bool teleport) {
    Body *b = impl_->Find(id);
    if (!b)
        return;
    if (!Finite(position) || !Finite(rotation)) {
        Debug::LogError("Physics body: position or rotation is not a finite value; the body stays where it was");
        return;
    }
    btTransform t = impl_->ShapeTransform(*b, position, glm::normalize(rotation));
    if (b->sweepInterval != impl_->steps) {
        // The first move since the last step: until now the body stood where that step left it.
        b->sweepStart = b->rb->getWorldTransform();
        b->sweepInterval = impl_->steps;
    }
    b->rb->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between its two transforms; moving
    // both together leaves no gap, so the move is not taken for velocity.
    b->rb->setInterpolationWorldTransform(t);
    // A teleport carries the sweep start along, so triggers on the way are not reported. Otherwise
    // the start stays where the first move since the last step began: moves from 0 to 5 and on to
    // 9 are swept as one line from 0 to 9.
    if (teleport)
        b->sweepStart = t;
    if (b->inWorld)
        impl_->world.updateSingleAabb(b->rb.get());
}

// Undoes ShapeTransform, so the caller gets the body's origin and not the centre of its shape. An
// unknown id gives zero.
glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
    Body *b = impl_->Find(id);
    if (!b)
        return glm::vec3(0.0f);
    const btTransform &t = b->rb->getWorldTransform();
    return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * b->offset;
}

glm::quat PhysicsWorld::GetRotation(BodyId id) const {
    Body *b = impl_->Find(id);
    return b ? ToGlm(b->rb->getWorldTransform().getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::SetShape(BodyId id, const ShapeDesc &shape) {
    Body *b = impl_->Find(id);
    if (!b)
        return;
    // Read before BuildShape replaces the offset that GetPosition subtracts. The origin then stays
    // in place under the new shape, even if the shape's centre shifts.
    glm::vec3 pos = GetPosition(id);
    glm::quat rot = GetRotation(id);
    bool was = b->inWorld;
    if (was) {
        impl_->world.removeRigidBody(b->rb.get());
        b->inWorld = false;
    }
    b->desc.shape = shape;
    if (shape.type == ShapeType::Mesh && b->desc.type == BodyType::Dynamic)
        b->desc.type = BodyType::Kinematic;
    // Held until the end of the method, as the rigid body points to the old shape until
    // setCollisionShape.
    std::unique_ptr<btCollisionShape> old = std::move(b->shape);
    auto oldMesh = std::move(b->meshData);
    impl_->BuildShape(*b);
    b->rb->setCollisionShape(b->shape.get());
    btTransform t = impl_->ShapeTransform(*b, pos, rot);
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    impl_->ApplyMotion(*b);
    if (was)
        impl_->Insert(*b);
}

void PhysicsWorld::SetBodyType(BodyId id, BodyType type) {
    Body *b = impl_->Find(id);
    // Applied before the comparison below, so asking for a dynamic body where a mesh is already
    // kinematic changes nothing.
    if (b && type == BodyType::Dynamic && b->desc.shape.type == ShapeType::Mesh)
        type = BodyType::Kinematic;
    if (!b || b->desc.type == type)
        return;
    b->desc.type = type;
    impl_->Reinsert(*b);
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    Body *b = impl_->Find(id);
    if (!b)
        return;
    // Mass has no say in which pairs Bullet keeps, so the body is not re-inserted.
    b->desc.mass = mass;
    glm::vec3 v = GetVelocity(id), w = GetAngularVelocity(id);
    impl_->ApplyMotion(*b);
    if (b->desc.type == BodyType::Dynamic) {
        b->rb->setLinearVelocity(ToBt(v));
        b->rb->setAngularVelocity(ToBt(w));
    }
}

void PhysicsWorld::SetTrigger(BodyId id, bool isTrigger) {
    Body *b = impl_->Find(id);
    if (!b || b->desc.isTrigger == isTrigger)
        return;
    b->desc.isTrigger = isTrigger;
    impl_->Reinsert(*b);
}

// Disabling drops the body's pairs without exit events. After enabling it again, bodies it still
// overlaps count as newly met, and the next step reports an enter.
void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Body *b = impl_->Find(id);
    if (!b || b->desc.enabled == enabled)
        return;
    b->desc.enabled = enabled;
    if (enabled)
        impl_->Insert(*b);
    else
        impl_->Extract(*b);
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
    Body *b = impl_->Find(id);
    if (!b || b->desc.layer == layer)
        return;
    // The old layer is kept here, unlike in AddBody, which falls back to layer 0. The range keeps
    // the shifts in Accepts and Ignored defined.
    if (layer < 0 || layer >= kLayerCount) {
        Debug::LogErrorf("Physics body: layer {} is out of range 0-31", layer);
        return;
    }
    b->desc.layer = layer;
    impl_->Reinsert(*b);
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    Body *b = impl_->Find(id);
    if (!b)
        return;
    b->desc.useGravity = useGravity;
    impl_->ApplyGravity(*b);
}

void PhysicsWorld::SetConstraints(BodyId id, uint32_t constraints) {
    Body *b = impl_->Find(id);
    if (!b)
        return;
    b->desc.constraints = constraints;
    glm::vec3 v = GetVelocity(id), w = GetAngularVelocity(id);
    impl_->ApplyMotion(*b);
    if (b->desc.type == BodyType::Dynamic) {
        // The factor wipes the velocity on frozen axes, or the body would coast on along them: (3,
        // 2, 0) with FreezePositionY becomes (3, 0, 0).
        b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
        b->rb->setAngularVelocity(ToBt(w) * b->rb->getAngularFactor());
    }
}

void PhysicsWorld::SetDamping(BodyId id, float drag, float angularDrag) {
    Body *b = impl_->Find(id);
    if (!b)
        return;
    b->desc.drag = drag;
    b->desc.angularDrag = angularDrag;
    b->rb->setDamping(std::clamp(drag * 0.02f, 0.0f, 1.0f), std::clamp(angularDrag * 0.02f, 0.0f, 1.0f));
}

void PhysicsWorld::SetUserData(BodyId id, void *userData) {
    if (Body *b = impl_->Find(id))
        b->desc.userData = userData;
}

void *PhysicsWorld::GetUserData(BodyId id) const {
    Body *b = impl_->Find(id);
    return b ? b->desc.userData : nullptr;
}

// Has no effect on static and kinematic bodies, and drops the components along frozen axes.
void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3 &velocity) {
    Body *b = impl_->Find(id);
    if (b && b->desc.type == BodyType::Dynamic)
        b->rb->setLinearVelocity(ToBt(velocity) * b->rb->getLinearFactor());
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const {
    Body *b = impl_->Find(id);
    return b ? ToGlm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3 &velocity) {
    Body *b = impl_->Find(id);
    if (b && b->desc.type == BodyType::Dynamic)
        b->rb->setAngularVelocity(ToBt(velocity) * b->rb->getAngularFactor());
}

glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    Body *b = impl_->Find(id);
    return b ? ToGlm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::AddForce(BodyId id, const glm::vec3 &force, ForceMode mode) {
    Body *b = impl_->Find(id);
    if (!b || b->desc.type != BodyType::Dynamic || !b->inWorld)
        return;
    btRigidBody &rb = *b->rb;
    btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        // Adds up with other forces until the next step, after which Bullet clears them.
        rb.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Dividing by the inverse mass multiplies by the mass: an acceleration of 5 on a mass of 2
        // becomes a force of 10.
        rb.applyCentralForce(f / rb.getInvMass());
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // Setting a velocity bypasses the factor Bullet applies to forces and impulses, so frozen
        // axes are masked by hand.
        rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
        break;
    }
}

void PhysicsWorld::AddTorque(BodyId id, const glm::vec3 &torque, ForceMode mode) {
    Body *b = impl_->Find(id);
    if (!b || b->desc.type != BodyType::Dynamic || !b->inWorld)
        return;
    btRigidBody &rb = *b->rb;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse tensor gives the inertia in world space; multiplied by the wanted
        // angular acceleration it is the torque that causes it.
        rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
        break;
    }
}

void PhysicsWorld::SetGravity(const glm::vec3 &gravity) {
    impl_->world.setGravity(ToBt(gravity));
    // Reaches disabled bodies as well, and lets each body keep its own useGravity choice.
    for (auto &[id, b] : impl_->bodies)
        impl_->ApplyGravity(*b);
}

glm::vec3 PhysicsWorld::GetGravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Debug::LogErrorf("IgnoreLayerCollision: layers {} and {} must be in 0-31", a, b);
        return;
    }
    // Leaves early when nothing changes, which spares re-inserting the bodies on both layers.
    if (GetIgnoreLayerCollision(a, b) == ignore)
        return;
    // Ignoring layers 3 and 5 sets bit 5 in row 3 and bit 3 in row 5. With a equal to b both
    // writes touch the same bit.
    uint32_t bitA = 1u << a, bitB = 1u << b;
    impl_->ignore[a] = ignore ? impl_->ignore[a] | bitB : impl_->ignore[a] & ~bitB;
    impl_->ignore[b] = ignore ? impl_->ignore[b] | bitA : impl_->ignore[b] & ~bitA;
    // The filter has already let through the pairs that overlap now, so bodies on either layer are
    // re-added to have them judged again.
    for (auto &[id, body] : impl_->bodies)
        if (body->desc.layer == a || body->desc.layer == b)
            impl_->Reinsert(*body);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        return false;
    return impl_->Ignored(a, b);
}

std::optional<PhysicsHit> PhysicsWorld::Raycast(const glm::vec3 &origin, const glm::vec3 &direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers triggers) const {
    // The list comes back sorted, so its first entry is the nearest hit, or the lowest id among
    // equally near ones.
    auto hits = impl_->Cast(origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty())
        return std::nullopt;
    return hits.front();
}

std::vector<PhysicsHit> PhysicsWorld::RaycastAll(const glm::vec3 &origin, const glm::vec3 &direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) const {
    return impl_->Cast(origin, direction, maxDistance, layerMask, triggers, true);
}

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject *probe = nullptr;
    uint32_t mask = kAllLayers;
    QueryTriggers triggers = QueryTriggers::Collide;
    std::vector<BodyId> found;
    bool needsCollision(btBroadphaseProxy *proxy) const override;
    // The probe can arrive as either of the two objects. One body may be reported for several
    // contact points, so `found` can hold duplicates until OverlapSphere removes them.
    btScalar addSingleResult(btManifoldPoint &cp, const btCollisionObjectWrapper *w0, int, int,
                             const btCollisionObjectWrapper *w1, int, int) override {
        const btCollisionObject *other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (cp.getDistance() <= kTouchDistance)
            found.push_back(static_cast<const Body *>(other->getUserPointer())->id);
        return 0;
    }
};

} // namespace

bool OverlapCallback::needsCollision(btBroadphaseProxy *proxy) const {
    auto *obj = static_cast<btCollisionObject *>(proxy->m_clientObject);
    return obj != probe && Accepts(obj, mask, triggers);
}

std::vector<BodyId> PhysicsWorld::OverlapSphere(const glm::vec3 &center, float radius, uint32_t layerMask,
                                                QueryTriggers triggers) const {
    // The negated comparison turns away NaN along with negative radii. A radius of 0 passes and is
    // raised to the smallest half size, which tests almost a point.
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(center))
        return {};
    btSphereShape sphere(std::max(radius, kMinHalfSize));
    // Only tested against the world and not added to it, so the query leaves pairs and events
    // alone.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = triggers;
    impl_->world.contactTest(&probe, cb);
    // Sorting puts duplicates side by side, as unique needs: 7, 3, 7 becomes 3, 7, 7 and then 3,
    // 7.
    std::sort(cb.found.begin(), cb.found.end());
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

// Tests both the pose the world holds and the one passed in, as a move can take a body out of the
// ray's path as well as into it. A known body that is out of the world, or whose new pose is not
// finite, counts as a possible hit whenever the ray itself is valid.
bool PhysicsWorld::RayMayMeet(BodyId id, const glm::vec3 &position, const glm::quat &rotation, const glm::vec3 &origin,
                              const glm::vec3 &direction, float maxDistance) const {
    const Body *b = impl_->Find(id);
    glm::vec3 dir, to;
    float range = 0.0f;
    if (!b || !impl_->RaySegment(origin, direction, maxDistance, dir, range, to))
        return false;
    if (!b->inWorld)
        return true;
    const btVector3 from = ToBt(origin), end = ToBt(to);
    if (Impl::RayCrossesBox(*b, b->rb->getWorldTransform(), from, end))
        return true;
    if (!Finite(position) || !Finite(rotation))
        return true;
    return Impl::RayCrossesBox(*b, impl_->ShapeTransform(*b, position, glm::normalize(rotation)), from, end);
}

// Computed from the pose and the plain sizes rather than taken from Bullet's boxes, which can be
// larger. The result is given as centre and half size.
Bounds PhysicsWorld::GetBounds(BodyId id) const {
    Body *b = impl_->Find(id);
    if (!b)
        return {};
    const btTransform &t = b->rb->getWorldTransform();
    glm::vec3 c = ToGlm(t.getOrigin());
    glm::mat3 r = glm::mat3_cast(ToGlm(t.getRotation()));
    switch (b->desc.shape.type) {
    case ShapeType::Sphere:
        return {c, b->localHalf};
    case ShapeType::Capsule: {
        // The half height less the radius reaches from the centre to a cap's centre; the radius
        // then pads every side. Half sizes (0.5, 1, 0.5) lying along x give (1, 0.5, 0.5).
        glm::vec3 axis = r[1] * (b->localHalf.y - b->localHalf.x);
        return {c, glm::abs(axis) + glm::vec3(b->localHalf.x)};
    }
    case ShapeType::Box: {
        // The absolute rotation matrix adds up each side's reach along the world axes: half sizes
        // (2, 1, 1) turned 90 degrees about y become (1, 1, 2).
        glm::mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
        return {c, a * b->localHalf};
    }
    case ShapeType::Mesh: {
        if (b->meshIndices.empty())
            return {c, glm::vec3(0.0f)};
        // Opposite infinities let the first point set both corners. Going through the indices
        // leaves out vertices that no valid triangle uses, at a cost that grows with the triangle
        // count.
        glm::vec3 lo(kInfinity), hi(-kInfinity);
        for (int i : b->meshIndices) {
            glm::vec3 p = c + r * b->meshVertices[size_t(i)];
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return Bounds::FromMinMax(lo, hi);
    }
    }
    return {c, glm::vec3(0.0f)};
}

glm::vec3 PhysicsWorld::ClosestPointOnBounds(BodyId id, const glm::vec3 &point) const {
    return GetBounds(id).ClosestPoint(point);
}

void PhysicsWorld::Step(float dt) {
    // Refuses NaN as well as zero and negative times. A refused step leaves the events of the one
    // before in place.
    if (!(dt > 0.0f))
        return;
    impl_->Step(dt);
}

// Refers to the live list, which the next step clears; copy what is needed for longer.
const std::vector<ContactEvent> &PhysicsWorld::Events() const { return impl_->events; }

// May recount the active bodies although it is const, because constness does not pass through the
// impl_ pointer.
bool PhysicsWorld::Idle() const { return impl_->Idle(); }

} // namespace engine
