/*
 * Drives the physics world directly, without game objects, and checks its rays, overlaps, bounds,
 * contact events and motion against values worked out by hand. Small helpers fill body
 * descriptors; a test adds them, keeps the returned ids, moves or pushes bodies, steps the world
 * and reads the result. Contact events describe the latest step only, so they have to be collected
 * after each one. Between steps a kinematic body is moved by setting its pose, which the next step
 * treats as a flight from the last place unless the call marks it as a teleport.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <limits>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

// Fifty steps make one second, which the expected distances below build on.
constexpr float kStep = 0.02f;

// Only fills a descriptor; the body exists once it is passed to AddBody. The size is the full edge
// length, so a box of size 2 reaches 1 from its centre.
BodyDesc Box(glm::vec3 pos, glm::vec3 size, BodyType type = BodyType::Static) {
    BodyDesc d;
    d.shape.type = ShapeType::Box;
    d.shape.size = size;
    d.position = pos;
    d.type = type;
    return d;
}

// Counterpart of Box for a sphere; callers change further fields such as the layer before adding
// it.
BodyDesc Sphere(glm::vec3 pos, float radius, BodyType type = BodyType::Static) {
    BodyDesc d;
    d.shape.type = ShapeType::Sphere;
    d.shape.radius = radius;
    d.position = pos;
    d.type = type;
    return d;
}

// A flat square at y 0 with edges of 2 * half, its two triangles wound to face up.
std::shared_ptr<TriangleMesh> Quad(float half) {
    auto m = std::make_shared<TriangleMesh>();
    m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
}

// Picks the latest step's events for one pair. Which body comes first in an event is not relied
// on, so both orders match.
std::vector<ContactEvent::Kind> KindsFor(const PhysicsWorld &w, BodyId a, BodyId b) {
    std::vector<ContactEvent::Kind> out;
    for (const ContactEvent &e : w.Events())
        if ((e.a == a && e.b == b) || (e.a == b && e.b == a))
            out.push_back(e.kind);
    return out;
}

using K = ContactEvent::Kind;

TEST(PhysicsWorldRay, HitsARotatedBoxOnItsTurnedFace) {
    PhysicsWorld w;
    // A 2x2x2 box turned 45 degrees about y: its edge points at the ray, sqrt(2) from the centre.
    BodyDesc d = Box({0, 0, 10}, {2, 2, 2});
    d.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    BodyId box = w.AddBody(d);

    // The ray starts at x 0.3 to meet a face and not the edge itself, where the normal would be
    // ambiguous.
    auto hit = w.Raycast({0.3f, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, box);
    // The face z - x = 10 - sqrt(2), facing (+x, -z), meets x = 0.3 at z = 10 - sqrt(2) + 0.3.
    EXPECT_NEAR(hit->point.z, 10.0f - std::sqrt(2.0f) + 0.3f, 2e-3f);
    EXPECT_NEAR(hit->distance, hit->point.z, 2e-3f);
    EXPECT_NEAR(hit->normal.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(hit->normal.z, -std::sqrt(0.5f), 1e-3f);

    // The face is met at z 10 - 1.414 + 0.3, about 8.89, so a length of 8 ends before it.
    EXPECT_FALSE(w.Raycast({0.3f, 0, 0}, {0, 0, 1}, 8.0f)) << "max distance stops short of the box";
    // The turned corner reaches out to x 1.414, less than 1.6.
    EXPECT_FALSE(w.Raycast({1.6f, 0, 0}, {0, 0, 1})) << "beyond the turned corner";
}

TEST(PhysicsWorldRay, HitsAStaticMeshFromAboveAndOffsetCentre) {
    PhysicsWorld w;
    BodyDesc d;
    d.shape.type = ShapeType::Mesh;
    d.shape.mesh = Quad(5.0f);
    d.position = {0, 1, 0};
    BodyId ground = w.AddBody(d);

    // Starts 2000 units up, so precision has to hold over a long ray: the point is still expected
    // within 0.001.
    auto hit = w.Raycast({2, 2000, 3}, {0, -1, 0}, 10000.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, ground);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 2.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    // The mesh ends at x 5.
    EXPECT_FALSE(w.Raycast({6, 2000, 0}, {0, -1, 0}, 10000.0f)) << "outside the mesh";

    Bounds b = w.GetBounds(ground);
    EXPECT_NEAR(b.min().x, -5.0f, 1e-5f);
    EXPECT_NEAR(b.max().z, 5.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.0f, 1e-5f) << "no margin around a flat mesh";
}

TEST(PhysicsWorldRay, MeshWithIndicesOutOfRangeKeepsTheGoodTriangles) {
    PhysicsWorld w;
    auto mesh = Quad(1.0f);
    // The quad has four vertices, so index 99 spoils this third triangle only; the first two must
    // survive.
    mesh->indices.insert(mesh->indices.end(), {0, 1, 99});
    // Has to exist before AddBody, which is where the message is logged.
    LogCapture log;
    BodyDesc d;
    d.shape.type = ShapeType::Mesh;
    d.shape.mesh = mesh;
    BodyId id = w.AddBody(d);
    EXPECT_TRUE(log.Contains("Mesh collider: dropped 1 triangles with vertex indices out of range"));
    EXPECT_TRUE(w.Raycast({0.5f, 5, 0.5f}, {0, -1, 0}));
    // The bad triangle must not stretch the bounds past the quad's half size of 1.
    EXPECT_FALSE(w.GetBounds(id).extents.x > 1.0f);

    BodyDesc empty;
    empty.shape.type = ShapeType::Mesh;
    w.AddBody(empty);
    w.Step(kStep); // an empty mesh is harmless
}

TEST(PhysicsWorldRay, LayerMasksTriggersAndAllHits) {
    PhysicsWorld w;
    BodyDesc water = Box({0, 0, 5}, {10, 10, 0.1f});
    water.isTrigger = true;
    water.layer = 4;
    BodyId surface = w.AddBody(water);
    BodyDesc wall = Box({0, 0, 10}, {10, 10, 1});
    wall.layer = 8;
    BodyId back = w.AddBody(wall);

    // Each row gives a layer mask, a trigger rule, the id of the nearest body expected and the
    // number of hits in all. Id 0 stands for a miss here. The water trigger is on layer 4 and the
    // wall on layer 8, so the last row's layer 0 finds neither.
    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        BodyId nearest;
        size_t all;
    } cases[] = {
        {kAllLayers, QueryTriggers::Collide, surface, 2}, {kAllLayers, QueryTriggers::Ignore, back, 1},
        {1u << 8, QueryTriggers::Collide, back, 1},       {1u << 4, QueryTriggers::Collide, surface, 1},
        {1u << 0, QueryTriggers::Collide, 0, 0},
    };
    for (const Case &c : cases) {
        auto hit = w.Raycast({0, 0, 0}, {0, 0, 1}, kInfinity, c.mask, c.triggers);
        EXPECT_EQ(hit ? hit->body : 0u, c.nearest) << "mask " << c.mask;
        auto all = w.RaycastAll({0, 0, 0}, {0, 0, 1}, kInfinity, c.mask, c.triggers);
        ASSERT_EQ(all.size(), c.all) << "mask " << c.mask;
        // With both bodies hit, the nearer one is expected first. The wall is 1 thick, so its near
        // face is at 10 - 0.5 = 9.5.
        if (c.all == 2) {
            EXPECT_EQ(all[0].body, surface);
            EXPECT_EQ(all[1].body, back);
            EXPECT_NEAR(all[1].distance, 9.5f, 2e-3f);
        }
    }

    w.SetEnabled(back, false);
    EXPECT_EQ(w.RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 1u) << "a disabled body is not hit";
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 0})) << "a zero direction hits nothing";
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a range check may let it through; both queries must come
    // back empty instead.
    EXPECT_FALSE(w.Raycast({nan, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(w.OverlapSphere({0, 0, 0}, nan).empty());

    // A pose of NaN is refused and logged; the body keeps its place and the world keeps working.
    LogCapture log;
    w.SetPose(surface, {nan, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(log.Contains("Physics body: position or rotation is not a finite value; the body stays where it was"));
    EXPECT_NEAR(w.GetPosition(surface).z, 5.0f, 1e-6f);
    // The ray still finds the water at its old place after the refused pose.
    EXPECT_EQ(w.Raycast({0, 0, 0}, {0, 0, 1})->body, surface);
}

TEST(PhysicsWorldRay, AnEndlessRayMeetsABodyTheSameHoweverItCameThere) {
    // One world where a post and a far rock walked to their places, one where they were put there.
    PhysicsWorld walked, placed;
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    BodyId post = walked.AddBody(Box({0, 0, 0}, {0.5f, 2, 0.5f}));
    BodyId rock = walked.AddBody(Sphere({0, 0, 0}, 1.0f));
    // The last round, i = 50, ends at (5, 0, 10) for the post and (-65, 0, 0) for the rock, the
    // same places the second world gets directly. Only the way there differs.
    for (int i = 1; i <= 50; ++i) {
        walked.SetPose(post, glm::vec3(0.1f * float(i), 0, 0.2f * float(i)), turn);
        walked.SetPose(rock, glm::vec3(-1.3f * float(i), 0, 0), glm::quat(1, 0, 0, 0));
        walked.Step(kStep);
    }
    BodyDesc p = Box({5, 0, 10}, {0.5f, 2, 0.5f});
    p.rotation = turn;
    placed.AddBody(p);
    placed.AddBody(Sphere({-65, 0, 0}, 1.0f));

    // Each ray aims at the post's centre, so a hit is certain, and the directions are passed
    // without being normalised.
    for (const glm::vec3 &from : {glm::vec3(5.1f, 0.3f, 0), glm::vec3(0, 0.5f, 10.05f), glm::vec3(5, 9, 10.1f)}) {
        const glm::vec3 toward = glm::vec3(5, 0, 10) - from;
        auto a = walked.Raycast(from, toward);
        auto b = placed.Raycast(from, toward);
        ASSERT_TRUE(a && b);
        // Compared exactly, not within a tolerance: the route a body took must not change even the
        // last bit of a result.
        EXPECT_EQ(a->distance, b->distance);
        EXPECT_EQ(a->point, b->point);
        EXPECT_EQ(a->normal, b->normal);
    }
}

TEST(PhysicsWorldQuery, OverlapSphereAndClosestPointOnBounds) {
    PhysicsWorld w;
    BodyId a = w.AddBody(Box({0, 0, 0}, {2, 2, 2}));
    BodyDesc far = Sphere({5, 0, 0}, 1.0f);
    far.layer = 3;
    BodyId b = w.AddBody(far);

    // The box ends at x 1 and the far sphere begins at x 4. This probe spans 0.9 to 2.1 and meets
    // the box only; the next spans 0.9 to 4.1 and meets both.
    EXPECT_EQ(w.OverlapSphere({1.5f, 0, 0}, 0.6f), (std::vector<BodyId>{a}));
    EXPECT_EQ(w.OverlapSphere({2.5f, 0, 0}, 1.6f), (std::vector<BodyId>{a, b}));
    EXPECT_EQ(w.OverlapSphere({2.5f, 0, 0}, 1.6f, 1u << 3), (std::vector<BodyId>{b}));
    // Spans 2.1 to 2.9, in the gap between the two bodies.
    EXPECT_TRUE(w.OverlapSphere({2.5f, 0, 0}, 0.4f).empty());
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 0.1f), (std::vector<BodyId>{a})) << "inside a box";

    Bounds bounds = w.GetBounds(a);
    EXPECT_NEAR(bounds.extents.x, 1.0f, 1e-6f) << "no collision margin in the bounds";
    // Each axis is clamped to the range -1 to 1: x 5 becomes 1, y 0.5 stays and z -3 becomes -1.
    glm::vec3 p = w.ClosestPointOnBounds(a, {5, 0.5f, -3});
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
    EXPECT_NEAR(p.z, -1.0f, 1e-6f);
}

TEST(PhysicsWorldQuery, BoundsFollowCentreScaleAndRotation) {
    PhysicsWorld w;
    BodyDesc d;
    d.shape.type = ShapeType::Capsule;
    d.shape.radius = 0.5f;
    d.shape.height = 3.0f;
    d.shape.center = {0, 1, 0};
    d.shape.scale = {2, 1, 2};
    d.position = {10, 0, 0};
    d.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    BodyId id = w.AddBody(d);
    Bounds b = w.GetBounds(id);
    // Radius 1 after scaling, cylinder 1 long, laid along x; the centre offset turns with the body.
    EXPECT_NEAR(b.center.x, 9.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    // The body's position is its own origin and leaves the shape's offset out.
    EXPECT_NEAR(w.GetPosition(id).x, 10.0f, 1e-5f);
}

TEST(PhysicsWorldStep, TriggerEnterStayExitAcrossFixedSteps) {
    PhysicsWorld w;
    BodyDesc zone = Box({0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    BodyId trigger = w.AddBody(zone);
    // A kinematic mover pairs with a static trigger.
    BodyId mover = w.AddBody(Sphere({-3, 0, 0}, 0.25f, BodyType::Kinematic));

    std::vector<std::vector<K>> seen;
    // The zone reaches 1 and the sphere 0.25, so they touch up to x 1.25. The way from 0.5 to 3
    // gives the exit, and the last step outside gives nothing.
    for (float x : {-3.0f, -0.5f, 0.0f, 0.5f, 3.0f, 3.5f}) {
        w.SetPose(mover, {x, 0, 0}, glm::quat(1, 0, 0, 0));
        w.Step(kStep);
        seen.push_back(KindsFor(w, trigger, mover));
    }
    std::vector<std::vector<K>> expected = {{}, {K::TriggerEnter}, {K::TriggerStay}, {K::TriggerStay}, {K::TriggerExit},
                                            {}};
    EXPECT_EQ(seen, expected);
}

TEST(PhysicsWorldStep, StaticBodiesNeverPairAndRemovalIsSilent) {
    PhysicsWorld w;
    BodyDesc zone = Box({0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    BodyId trigger = w.AddBody(zone);
    w.AddBody(Sphere({0, 0, 0}, 0.5f));
    w.Step(kStep);
    EXPECT_TRUE(w.Events().empty()) << "two static colliders raise nothing";

    BodyId mover = w.AddBody(Sphere({0, 0, 0}, 0.5f, BodyType::Kinematic));
    w.Step(kStep);
    EXPECT_EQ(KindsFor(w, trigger, mover), std::vector<K>{K::TriggerEnter});
    w.RemoveBody(mover);
    w.Step(kStep);
    // No TriggerExit follows a removal, although the pair was touching in the step before.
    EXPECT_TRUE(w.Events().empty());
    w.SetPose(mover, {1, 1, 1}, glm::quat(1, 0, 0, 0)); // a stale id is ignored
    EXPECT_FALSE(w.HasBody(mover));
}

// The sheet is touched only between z 9.94 and 10.06, while the bullet stands at 8 after one step
// and at 16 after the next. Comparing places at the end of steps would never see it, so the enter
// has to come from the path between them.
TEST(PhysicsWorldStep, FastSphereDoesNotTunnelThroughAThinTrigger) {
    PhysicsWorld w;
    BodyDesc sheet = Box({0, 0, 10}, {4, 4, 0.02f});
    sheet.isTrigger = true;
    BodyId trigger = w.AddBody(sheet);

    for (BodyType type : {BodyType::Dynamic, BodyType::Kinematic}) {
        SCOPED_TRACE(type == BodyType::Dynamic ? "dynamic" : "kinematic");
        BodyDesc d = Sphere({0, 0, 0}, 0.05f, type);
        d.useGravity = false;
        BodyId bullet = w.AddBody(d);
        std::vector<K> kinds;
        for (int i = 1; i <= 6; ++i) {
            // 400 units per second: 8 units a step, far more than the sheet is thick.
            if (type == BodyType::Dynamic)
                w.SetVelocity(bullet, {0, 0, 400});
            else
                w.SetPose(bullet, {0, 0, 8.0f * i}, glm::quat(1, 0, 0, 0));
            w.Step(kStep);
            for (K k : KindsFor(w, trigger, bullet))
                kinds.push_back(k);
        }
        // The second step sweeps from 8 to 16 and enters; the third starts beyond the sheet and
        // exits.
        EXPECT_EQ(kinds, (std::vector<K>{K::TriggerEnter, K::TriggerExit}));
        w.RemoveBody(bullet);
    }

    // A teleport is not a flight.
    BodyId jumper = w.AddBody(Sphere({0, 0, 0}, 0.05f, BodyType::Kinematic));
    // The last argument marks a teleport. Without it, the way from 0 to 20 would sweep through the
    // sheet at 10.
    w.SetPose(jumper, {0, 0, 20}, glm::quat(1, 0, 0, 0), true);
    w.Step(kStep);
    EXPECT_TRUE(KindsFor(w, trigger, jumper).empty());
}

TEST(PhysicsWorldStep, ABodyMovedWhileNothingWasSimulatedSweepsOnlyFromItsLastStep) {
    PhysicsWorld w;
    BodyId mover = w.AddBody(Sphere({0, 0, 0}, 0.1f, BodyType::Kinematic));
    w.Step(kStep);
    // A kinematic body alone does not keep the world busy; a trigger or a dynamic body does.
    ASSERT_TRUE(w.Idle()) << "no trigger and nothing dynamic";
    w.SetPose(mover, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    w.Step(kStep);
    w.Step(kStep);

    // A thin gate appears on the way the mover took two steps ago: standing still since, it crosses nothing.
    BodyDesc sheet = Box({2.5f, 0, 0}, {0.02f, 4, 4});
    sheet.isTrigger = true;
    BodyId gate = w.AddBody(sheet);
    EXPECT_FALSE(w.Idle());
    w.Step(kStep);
    // The mover has stood at x 5 since the last step. A sweep still starting at 0 would cross the
    // gate at 2.5 and report an enter.
    EXPECT_TRUE(KindsFor(w, gate, mover).empty());

    // Moving back through it, twice before one step, it sweeps from where the last step saw it.
    w.SetPose(mover, {4, 0, 0}, glm::quat(1, 0, 0, 0));
    w.SetPose(mover, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    // The two poses become one sweep, from 5 to 0, which passes the gate at 2.5.
    w.Step(kStep);
    EXPECT_EQ(KindsFor(w, gate, mover), std::vector<K>{K::TriggerEnter});
    w.Step(kStep);
    EXPECT_EQ(KindsFor(w, gate, mover), std::vector<K>{K::TriggerExit});

    w.RemoveBody(gate);
    // Checked without a further step, so removing the trigger must count at once.
    EXPECT_TRUE(w.Idle()) << "the last trigger gone";
}

TEST(PhysicsWorldStep, DynamicBoxFallsAndRestsOnAStaticBox) {
    PhysicsWorld w;
    BodyId ground = w.AddBody(Box({0, -0.5f, 0}, {20, 1, 20}));
    BodyId crate = w.AddBody(Box({0, 3, 0}, {1, 1, 1}, BodyType::Dynamic));
    int enters = 0;
    // Three seconds. The fall of 2.5 units takes about 0.7 s, and the rest lets the crate come to
    // rest.
    for (int i = 0; i < 150; ++i) {
        w.Step(kStep);
        // Counted over all steps, since each step replaces the events of the one before. More than
        // one enter would mean that the resting contact broke and formed again.
        for (K k : KindsFor(w, ground, crate))
            enters += k == K::CollisionEnter;
    }
    EXPECT_NEAR(w.GetPosition(crate).y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(w.GetVelocity(crate)), 0.0f, 0.05f);
    EXPECT_EQ(enters, 1);

    // Gravity off and a frozen axis: a push sideways moves it only along z.
    w.SetUseGravity(crate, false);
    w.SetConstraints(crate, FreezePositionX | FreezeRotation);
    // Lifted clear of the ground by a teleport and stopped, so that the push alone decides where
    // it goes.
    w.SetPose(crate, {0, 5, 0}, glm::quat(1, 0, 0, 0), true);
    w.SetVelocity(crate, {0, 0, 0});
    w.AddForce(crate, {3, 0, 2}, ForceMode::VelocityChange);
    for (int i = 0; i < 50; ++i)
        w.Step(kStep);
    // The 3 along the frozen axis is dropped, while the 2 along z carries it 2 units in one
    // second.
    EXPECT_NEAR(w.GetPosition(crate).x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.GetPosition(crate).y, 5.0f, 1e-4f);
    EXPECT_NEAR(w.GetPosition(crate).z, 2.0f, 0.05f);
}

TEST(PhysicsWorldStep, MoreRestingCratesThanTheContactPoolsHoldAllLand) {
    // 400 crates apart on one floor make 400 contact pairs, past what the world keeps ready for them.
    PhysicsWorld w;
    w.AddBody(Box({0, -0.5f, 0}, {100, 1, 100}));
    std::vector<BodyId> crates;
    for (int i = 0; i < 400; ++i)
        crates.push_back(w.AddBody(
            Box({float(i % 20) * 2.f - 19.f, 1.f, float(i / 20) * 2.f - 19.f}, {1, 1, 1}, BodyType::Dynamic)));
    for (int i = 0; i < 100; ++i)
        w.Step(kStep);
    for (BodyId crate : crates)
        ASSERT_NEAR(w.GetPosition(crate).y, 0.5f, 0.02f) << "crate " << crate << " rests on the floor";
}

TEST(PhysicsWorldStep, ForceModesScaleByMassAsTheyShould) {
    PhysicsWorld w;
    // Without gravity the velocity comes from the applied vector alone.
    w.SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float expectedVelocity; // after one step with mass 2 and a vector of 10
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case &c : cases) {
        // Earlier spheres stay in the world, so each mode gets its own height, 100 units from the
        // next, to keep them from touching.
        BodyDesc d = Sphere({0, 100.0f * float(int(c.mode)), 0}, 0.5f, BodyType::Dynamic);
        d.mass = 2.0f;
        d.angularDrag = 0.0f;
        BodyId id = w.AddBody(d);
        w.AddForce(id, {10, 0, 0}, c.mode);
        w.Step(kStep);
        EXPECT_NEAR(w.GetVelocity(id).x, c.expectedVelocity, 1e-4f) << int(c.mode);
        // No new force is added, so the speed must stay as it was: a force kept for a second step
        // would double it.
        w.Step(kStep);
        EXPECT_NEAR(w.GetVelocity(id).x, c.expectedVelocity, 1e-4f) << "a force lasts one step";
    }
}

TEST(PhysicsWorldStep, CollisionMatrixLetsLayersPassThrough) {
    PhysicsWorld w;
    BodyDesc floor = Box({0, -0.5f, 0}, {20, 1, 20});
    floor.layer = 9;
    BodyId ground = w.AddBody(floor);
    BodyDesc fall = Sphere({0, 2, 0}, 0.5f, BodyType::Dynamic);
    fall.layer = 10;
    BodyId ball = w.AddBody(fall);

    w.IgnoreLayerCollision(9, 10);
    // Asked with the layers swapped: the setting holds for the pair in either order.
    EXPECT_TRUE(w.GetIgnoreLayerCollision(10, 9));
    for (int i = 0; i < 60; ++i) {
        w.Step(kStep);
        EXPECT_TRUE(KindsFor(w, ground, ball).empty());
    }
    // Free fall for 1.2 s takes the ball about 7 units down, well below the floor.
    EXPECT_LT(w.GetPosition(ball).y, -1.0f) << "fell through";
    EXPECT_TRUE(w.Raycast({0, 5, 0}, {0, -1, 0}, kInfinity, 1u << 9)) << "queries ignore the matrix";

    w.IgnoreLayerCollision(9, 10, false);
    // Teleported back above the floor, so the way up is not swept through it, and stopped, because
    // it had gathered speed while falling.
    w.SetPose(ball, {0, 2, 0}, glm::quat(1, 0, 0, 0), true);
    w.SetVelocity(ball, {0, 0, 0});
    for (int i = 0; i < 100; ++i)
        w.Step(kStep);
    EXPECT_NEAR(w.GetPosition(ball).y, 0.5f, 0.02f) << "collides again";
}

} // namespace
} // namespace engine
