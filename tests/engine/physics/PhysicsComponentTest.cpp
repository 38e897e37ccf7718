/*
 * Runs game objects with colliders and rigidbodies through whole engine frames and compares
 * callbacks, query results and transforms with values worked out by hand. Each test builds its
 * scene in code, steps frames of one fixed step, then reads the physics world or a log. The log is
 * one static list that all logging behaviours append to, so it shows the order of callbacks across
 * objects and has to be cleared before each test. Several checks query straight after a change,
 * without a frame between, because colliders must pass their state on when asked and not only when
 * the world steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

constexpr double kFrame = 0.02; // one fixed step per frame

// Records the physics callbacks it receives as "label:Kind:other".
class ContactLog : public Behaviour {
  public:
    // One list for all instances, created on first use. Sharing it lets a test compare the order
    // in which different objects were called, which separate lists could not show.
    static std::vector<std::string> &Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    std::string label;
    // When set, the first trigger contact switches the other object off from inside the callback,
    // while the same contact may still be waiting to reach that object.
    bool disableOnEnter = false;
    void OnTriggerEnter(Collider &other) override {
        Add("TriggerEnter", other.name());
        // The line is logged before the switch, so the log holds this contact even though the
        // other object is then gone from the world.
        if (disableOnEnter)
            other.gameObject().SetActive(false);
    }
    void OnTriggerStay(Collider &other) override { Add("TriggerStay", other.name()); }
    void OnTriggerExit(Collider &other) override { Add("TriggerExit", other.name()); }
    void OnCollisionEnter(Collision &c) override {
        Add("CollisionEnter", c.gameObject->name());
        // at(0) throws if a collision arrives without contacts, so an empty contact list fails the
        // test instead of reading past the end.
        normal = c.contacts.at(0).normal;
    }
    // Normal of the latest collision entered, zero until there is one.
    Vector3 normal{0.0f};

  private:
    void Add(const char *kind, const std::string &other) { Lines().push_back(label + ":" + kind + ":" + other); }
};

class PhysicsComponents : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The list is static and outlives a test, so lines left by an earlier one would break the
        // exact comparisons.
        ContactLog::Lines().clear();
    }

    // Adds a new log on each call, so one object can carry several with different labels. The
    // returned reference is for setting flags or reading the normal later.
    static ContactLog &Log(GameObject &go, std::string label) {
        auto &log = go.AddComponent<ContactLog>();
        log.label = std::move(label);
        return log;
    }
};

TEST_F(PhysicsComponents, TriggerCallbacksReachEveryEnabledBehaviourOfBothObjects) {
    auto &zone = GameObject::Create("zone");
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    Log(zone, "zone");
    // A second, disabled log on the same object: no "off" line may appear among the expected ones.
    Log(zone, "off").SetEnabled(false);
    auto &bullet = GameObject::Create("bullet");
    bullet.transform().SetPosition({-3, 0, 0});
    bullet.AddComponent<SphereCollider>().SetRadius(0.1f);
    bullet.AddComponent<Rigidbody>().SetIsKinematic(true);
    Log(bullet, "bullet");

    // The unit box reaches to x 0.5 and the sphere has radius 0.1, so they touch up to x 0.6. The
    // four frames therefore give nothing at -3, enter at 0, stay at 0.2 and exit at 3.
    for (float x : {-3.0f, 0.0f, 0.2f, 3.0f}) {
        bullet.transform().SetPosition({x, 0, 0});
        Engine::StepFrame(kFrame);
    }
    // The order counts as well: within each frame the zone hears first, then the bullet.
    std::vector<std::string> expected = {
        "zone:TriggerEnter:bullet", "bullet:TriggerEnter:zone", "zone:TriggerStay:bullet",
        "bullet:TriggerStay:zone",  "zone:TriggerExit:bullet",  "bullet:TriggerExit:zone",
    };
    EXPECT_EQ(ContactLog::Lines(), expected);
}

// Along +z stand a hidden sphere at 2, a thin water trigger at 5 and a kinematic duck at 10. Each
// query below drops some of them by layer or trigger rule, and the nearest one left must be
// reported.
TEST_F(PhysicsComponents, RaycastReportsColliderTransformAndRigidbodyAndHonoursLayers) {
    auto &water = GameObject::Create("water");
    water.SetLayer(4);
    water.transform().SetPosition({0, 0, 5});
    auto &surface = water.AddComponent<BoxCollider>();
    surface.SetSize({10, 10, 0.1f});
    surface.SetIsTrigger(true);
    auto &duck = GameObject::Create("duck");
    duck.transform().SetPosition({0, 0, 10});
    auto &body = duck.AddComponent<CapsuleCollider>();
    auto &rb = duck.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    auto &hidden = GameObject::Create("hidden");
    hidden.SetLayer(2); // "Ignore Raycast"
    hidden.transform().SetPosition({0, 0, 2});
    hidden.AddComponent<SphereCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 2000.0f));
    EXPECT_EQ(hit.collider.Get(), &surface) << "the aim ray sees the water trigger and skips Ignore Raycast";
    EXPECT_EQ(hit.transform.Get(), &water.transform());
    // The water has no Rigidbody, so the hit must carry none, unlike the duck's further down.
    EXPECT_FALSE(hit.rigidbody);

    ASSERT_TRUE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 2000.0f, Physics::DefaultRaycastLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider.Get(), &body);
    EXPECT_EQ(hit.rigidbody.Get(), &rb);
    // The capsule's radius is 0.5, so its near side lies at 10 - 0.5 = 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 2e-3f);

    // The same hit object still holds the duck from the query before, so the next check shows that
    // a miss clears it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 2000.0f, LayerMask::GetMask("UI")));
    EXPECT_FALSE(hit.collider) << "a miss leaves the hit empty";
    // AllLayers takes in layer 2 too, so the hidden sphere, the water and the duck are all
    // counted.
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, Physics::AllLayers).size(), 3u);

    // Changes the default for queries that name no trigger rule: the plain ray below now passes
    // through the water to the duck.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.Get(), &body);

    // Moving the transform is seen by the next query without waiting for a step.
    duck.transform().SetPosition({0, 0, 20});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 2e-3f);
}

TEST_F(PhysicsComponents, DynamicBodyFallsOntoGroundMeshAndBothHearTheCollision) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Both triangles are wound so that (second - first) x (third - first) points along +y, which
    // makes the upper side the front.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    auto &ground = GameObject::Create("ground");
    ground.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    auto &groundLog = Log(ground, "ground");
    auto &crate = GameObject::Create("crate");
    crate.transform().SetPosition({0, 2, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    auto &crateLog = Log(crate, "crate");

    // Two seconds. The crate drops 1.5 units, from y 2 to its half height of 0.5, in about 0.55 s,
    // and has the rest of the time to settle.
    for (int i = 0; i < 100; ++i)
        Engine::StepFrame(kFrame);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    // One line for each side over all 100 frames: a crate that bounced clear and landed again
    // would add more enters.
    EXPECT_EQ(ContactLog::Lines(),
              (std::vector<std::string>{"ground:CollisionEnter:crate", "crate:CollisionEnter:ground"}));
    // The two sides get opposite normals for one contact: up for the crate, down for the ground.
    EXPECT_NEAR(crateLog.normal.y, 1.0f, 1e-3f) << "normal points towards the receiver";
    EXPECT_NEAR(groundLog.normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsComponents, DestroyedAndDisabledCollidersLeaveTheWorld) {
    auto &zone = GameObject::Create("zone");
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    auto &a = GameObject::Create("a");
    a.AddComponent<SphereCollider>();
    a.AddComponent<Rigidbody>().SetIsKinematic(true);
    Log(zone, "zone").disableOnEnter = true;
    Log(a, "a");
    // Counts are compared with this one, so the test does not depend on what else the world may
    // hold.
    size_t before = Physics::World().BodyCount();

    Engine::StepFrame(kFrame);
    // The zone switched "a" off from inside its callback: "a" hears nothing and is out of the world.
    EXPECT_EQ(ContactLog::Lines(), std::vector<std::string>{"zone:TriggerEnter:a"});
    EXPECT_EQ(Physics::World().BodyCount(), before - 1);
    // Switching the object back on must return its body at once: the count is read with no frame
    // in between.
    a.SetActive(true);
    EXPECT_EQ(Physics::World().BodyCount(), before);

    Object::Destroy(&a);
    Engine::StepFrame(kFrame);
    EXPECT_EQ(Physics::World().BodyCount(), before - 1);
    // Only the zone's box is left around the origin; as a trigger it still counts for the overlap
    // query.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).size() == 1u);
    auto &box = *zone.GetComponent<BoxCollider>();
    // Here too the query follows directly, so disabling a collider has to reach the world without
    // a step.
    box.SetEnabled(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
    EXPECT_EQ(box.bounds().extents, Vector3(0.0f)) << "a collider out of the world has empty bounds";
}

TEST_F(PhysicsComponents, RigidbodyWithoutColliderFallsAndColliderBoundsFollowTheTransform) {
    auto &fish = GameObject::Create("fish");
    fish.transform().SetPosition({0, 10, 0});
    auto &rb = fish.AddComponent<Rigidbody>();
    rb.AddForce({0, 0, 2}, ForceMode::VelocityChange);
    // Fifty frames of 0.02 make one second, so a speed of 2 along z gives a distance of 2.
    for (int i = 0; i < 50; ++i)
        Engine::StepFrame(kFrame);
    Vector3 p = fish.transform().position();
    EXPECT_NEAR(p.z, 2.0f, 1e-3f);
    // Free fall over one second is 4.905. Adding up speeds step by step can give about 5.00
    // instead, and the wide tolerance leaves room for that.
    EXPECT_NEAR(p.y, 10.0f - 0.5f * 9.81f * 1.0f, 0.15f);

    auto &parent = GameObject::Create("boat");
    auto &child = GameObject::Create("board", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    auto &box = child.AddComponent<BoxCollider>();
    box.SetSize({2, 2, 2});
    // The parent moves and grows after the child's collider exists, so the bounds must be taken
    // from the whole chain: centre 10 + 2 * 1 = 12, half size 1 * 2 = 2.
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    Bounds b = box.bounds();
    EXPECT_NEAR(b.center.x, 12.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-4f);
    // The point is clamped to the bounds on each axis: x 0 goes to 12 - 2 = 10 and y 5 goes to 2.
    Vector3 near = box.ClosestPointOnBounds({0, 5, 0});
    EXPECT_NEAR(near.x, 10.0f, 1e-4f);
    EXPECT_NEAR(near.y, 2.0f, 1e-4f);
}

TEST_F(PhysicsComponents, ColliderUnderAMovedParentFollowsItAndKeepsItsShapeUntilItsSizeChanges) {
    auto &cart = GameObject::Create("cart");
    cart.transform().SetLocalEulerAngles({0, 37, 0});
    auto &arm = GameObject::Create("arm", &cart.transform());
    arm.transform().SetLocalEulerAngles({21, 0, 13});
    auto &box = GameObject::Create("box", &arm.transform()).AddComponent<BoxCollider>();
    box.transform().SetLocalPosition({0, 0, 1});
    // Refers to the world's own record of the body, so later reads show its current shape. No body
    // is added or removed while it is in use.
    const BodyDesc &desc = *Physics::World().Desc(box.bodyId());
    // Casts straight down from 10 above the point and accepts only this box as the first hit.
    auto hitsAt = [&](const Vector3 &at) {
        RaycastHit hit;
        return Physics::Raycast(at + Vector3(0, 10, 0), {0, -1, 0}, hit) && hit.collider == &box;
    };
    const Vector3 made = desc.shape.scale;
    Vector3 at(0.0f);
    for (int frame = 0; frame < 40; ++frame) {
        // Moved twice a frame, once nobody looked in between, and turned: the body goes where the box is.
        cart.transform().SetLocalPosition({0.37f * frame, 0, -0.11f * frame});
        cart.transform().Rotate({0, 7.3f, 0});
        cart.transform().SetLocalPosition(cart.transform().localPosition() + Vector3(0.01f, 0, 0));
        arm.transform().Rotate({0.9f, 0, 0});
        Engine::StepFrame(kFrame);
        at = box.transform().position();
        ASSERT_TRUE(hitsAt(at)) << "frame " << frame;
        // The unit box reaches less than 0.9 from its centre, so a ray 3 units aside must miss it.
        ASSERT_FALSE(hitsAt(at + Vector3(3, 0, 0))) << "frame " << frame;
        // The world scale read back wobbles by float steps as the parents turn; the shape is not rebuilt for it.
        EXPECT_EQ(desc.shape.scale, made) << "frame " << frame;
    }
    // A real change of size is taken (by the next query: with nothing simulated, a step leaves the body be).
    arm.transform().SetLocalScale({1.0f, 1.0f, 1.001f});
    Engine::StepFrame(kFrame);
    // The result is dropped: the call is made because reading the bounds has the world take the
    // new scale. The step of 0.001 is small, yet must not pass for wobble.
    box.bounds();
    EXPECT_NEAR(desc.shape.scale.z, 1.001f, 1e-5f);
    cart.transform().SetLocalScale({4, 4, 4});
    Engine::StepFrame(kFrame);
    box.bounds();
    EXPECT_NEAR(desc.shape.scale.x, 4.0f, 1e-4f);
    // The box is now 4 wide and reaches 2 along its right axis, so 1.8 lies inside; at the former
    // half width of 0.5 the ray would miss.
    EXPECT_TRUE(hitsAt(box.transform().position() + box.transform().right() * 1.8f));
}

TEST_F(PhysicsComponents, ChildCollidersRideAlongWithTheSimulatedBody) {
    auto &ground = GameObject::Create("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    auto &crate = GameObject::Create("crate");
    crate.transform().SetPosition({0, 3, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    auto &head = GameObject::Create("head", &crate.transform());
    head.transform().SetLocalPosition({0, 1, 0});
    auto &sensor = head.AddComponent<SphereCollider>();
    sensor.SetRadius(0.25f);
    // The child has no Rigidbody of its own and must find the one on its parent.
    EXPECT_EQ(sensor.attachedRigidbody(), crate.GetComponent<Rigidbody>());

    for (int i = 0; i < 100; ++i)
        Engine::StepFrame(kFrame);
    // The ground's top is at y 0, so the crate rests at 0.5 and the head, one unit higher, at 1.5.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << "the child does not hold the body up";
    EXPECT_NEAR(sensor.bounds().center.y, 1.5f, 0.03f);
    // The probe reaches down to y 1.4 and the crate's top is at 1.0, so only the head can be
    // found.
    ASSERT_EQ(Physics::OverlapSphere({0, 1.5f, 0}, 0.1f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({0, 1.5f, 0}, 0.1f)[0].Get(), &sensor);

    // Made kinematic, the body stops falling and follows its transform.
    crate.GetComponent<Rigidbody>()->SetIsKinematic(true);
    crate.transform().SetPosition({0, 5, 0});
    // Ten frames of falling would cost about 0.2 units, far more than the tolerance allows.
    for (int i = 0; i < 10; ++i)
        Engine::StepFrame(kFrame);
    EXPECT_NEAR(crate.transform().position().y, 5.0f, 1e-5f);
}

TEST_F(PhysicsComponents, RigidbodyAddedLateKeepsItsPushAndOutlivesItsCollider) {
    auto &fish = GameObject::Create("fish");
    fish.transform().SetPosition({0, 100, 0});
    auto &capsule = fish.AddComponent<CapsuleCollider>();
    auto &rb = fish.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.AddForce({0, -150, 0}); // before any step has made the collider a simulated body
    Engine::StepFrame(kFrame);
    // A force of -150 over 0.02 s on a mass of 1 gives a speed of -3.
    EXPECT_NEAR(rb.velocity().y, -3.0f, 1e-3f);

    Object::Destroy(&capsule);
    Engine::StepFrame(kFrame);
    // Read after the frame that follows the removal, so the ten frames measured are all flown
    // without a collider: 10 * 3 * 0.02 = 0.6 units down.
    float y = fish.transform().position().y;
    for (int i = 0; i < 10; ++i)
        Engine::StepFrame(kFrame);
    EXPECT_NEAR(fish.transform().position().y, y - 10 * 3.0f * float(kFrame), 1e-3f) << "flies on without it";
    EXPECT_NEAR(rb.velocity().y, -3.0f, 1e-3f);
}

TEST_F(PhysicsComponents, RegisteredTypesCopyTheirFieldsIntoAFreshCollider) {
    RegisterPhysicsTypes();
    const ComponentType *type = ComponentRegistry::Find("CapsuleCollider");
    ASSERT_TRUE(type && type->create && type->copy);
    auto &a = GameObject::Create("a");
    auto &original = a.AddComponent<CapsuleCollider>();
    original.SetRadius(0.25f);
    original.SetHeight(3.0f);
    original.SetCenter({0, 1, 0});
    original.SetIsTrigger(true);

    auto &b = GameObject::Create("b");
    // The object stays inactive while the component is added and filled, so the collider first
    // becomes active with the copied values.
    b.SetActive(false);
    // The cast holds because the type was looked up under the capsule's name.
    auto &copy = static_cast<CapsuleCollider &>(b.AddComponent(type->create()));
    type->copy(original, copy);
    b.SetActive(true);
    EXPECT_TRUE(copy.isTrigger());
    EXPECT_NEAR(copy.bounds().center.y, 1.0f, 1e-5f);
    // The height of 3 counts from end to end, so half of it is 1.5; the width comes from the
    // radius alone.
    EXPECT_NEAR(copy.bounds().extents.y, 1.5f, 1e-5f);
    EXPECT_NEAR(copy.bounds().extents.x, 0.25f, 1e-5f);
    EXPECT_TRUE(ComponentRegistry::Find("Rigidbody"));
}

} // namespace
} // namespace engine
