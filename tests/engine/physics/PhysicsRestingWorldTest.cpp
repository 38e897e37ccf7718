// A world of resting solid colliders skips its steps and takes the colliders' poses only when a query reads them:
// queries, triggers and contacts must come out as from a world kept up to date every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

constexpr double kFrame = 0.02;

// An animal as the stages have them: a walking root without a collider, a body box, a swinging leg capsule and a
// head sphere on the body.
struct Animal {
    GameObject *root = nullptr;
    GameObject *body = nullptr;
    GameObject *leg = nullptr;
    GameObject *head = nullptr;
};

Animal MakeAnimal(const std::string &name, const Vector3 &at) {
    Animal a;
    a.root = &GameObject::Create(name);
    a.root->transform().SetPosition(at);
    a.body = &GameObject::Create(name + ".body", &a.root->transform());
    a.body->transform().SetLocalPosition({0, 1, 0});
    a.body->AddComponent<BoxCollider>().SetSize({0.8f, 0.6f, 1.6f});
    a.leg = &GameObject::Create(name + ".leg", &a.body->transform());
    a.leg->transform().SetLocalPosition({0.3f, -0.5f, 0.5f});
    auto &leg = a.leg->AddComponent<CapsuleCollider>();
    leg.SetRadius(0.1f);
    leg.SetHeight(0.8f);
    a.head = &GameObject::Create(name + ".head", &a.body->transform());
    a.head->transform().SetLocalPosition({0, 0.4f, 1.0f});
    a.head->AddComponent<SphereCollider>().SetRadius(0.25f);
    return a;
}

// One frame of walking: forward along its heading, turning a little, the leg swinging.
void Walk(const Animal &a, int frame) {
    a.root->transform().Translate({0, 0, 0.07f});
    a.root->transform().Rotate({0, 1.5f, 0});
    a.leg->transform().SetLocalEulerAngles({25.0f * std::sin(0.4f * float(frame)), 0, 0});
}

// The colliders as a world synced from every transform right now would hold them, for comparing query results.
class EagerWorld {
  public:
    explicit EagerWorld(const std::vector<Ref<Collider>> &colliders) {
        for (const Ref<Collider> &ref : colliders) {
            Collider *c = ref.Get();
            if (!c || !c->isActiveAndEnabled())
                continue;
            BodyDesc d;
            d.shape = c->Shape();
            // The world keeps a body's scale through the float wobble a turning parent gives the read-back one.
            d.shape.scale = c->transform().lossyScale();
            const BodyDesc *held = Physics::World().Desc(c->bodyId());
            if (held && glm::length(held->shape.scale - d.shape.scale) < 1e-5f)
                d.shape.scale = held->shape.scale;
            d.position = c->transform().position();
            d.rotation = c->transform().rotation();
            d.isTrigger = c->isTrigger();
            d.layer = c->gameObject().layer();
            owners_.push_back(c);
            ids_.push_back(world_.AddBody(d));
        }
    }
    Collider *Owner(BodyId id) const {
        auto it = std::find(ids_.begin(), ids_.end(), id);
        return it == ids_.end() ? nullptr : owners_[size_t(it - ids_.begin())];
    }
    PhysicsWorld &world() { return world_; }

  private:
    PhysicsWorld world_;
    std::vector<Collider *> owners_;
    std::vector<BodyId> ids_;
};

std::vector<std::string> Names(std::vector<Collider *> colliders) {
    std::vector<std::string> out;
    for (Collider *c : colliders)
        out.push_back(c ? c->name() : "?");
    std::sort(out.begin(), out.end());
    return out;
}

// The collider the eager world's ray meets, or nullptr.
Collider *EagerHit(EagerWorld &eager, const Vector3 &from, const Vector3 &dir, float length) {
    auto hit = eager.world().Raycast(from, dir, length, uint32_t(Physics::DefaultRaycastLayers));
    return hit ? eager.Owner(hit->body) : nullptr;
}

// Ground rays over the walking area, rays across it at body height and spheres along the path: each must find what
// the eager world finds, at the same point to the bit (rays grazing an edge included).
void ExpectSameQueries(const std::vector<Ref<Collider>> &colliders, const std::string &when) {
    EagerWorld eager(colliders);
    auto expectSameRay = [&](const Vector3 &from, const Vector3 &dir, float length) {
        Collider *want = EagerHit(eager, from, dir, length);
        RaycastHit hit;
        bool found = Physics::Raycast(from, dir, hit, length);
        ASSERT_EQ(hit.collider.Get(), want)
            << when << ": the ray from " << from.x << ", " << from.y << ", " << from.z << " meets "
            << (found ? hit.collider->name() : "nothing") << " instead of " << (want ? want->name() : "nothing");
        ASSERT_EQ(found, want != nullptr);
        if (found) {
            auto exact = eager.world().Raycast(from, dir, length, uint32_t(Physics::DefaultRaycastLayers));
            EXPECT_EQ(hit.distance, exact->distance) << when;
        }
    };
    for (float x = -2.0f; x <= 2.0f; x += 0.25f)
        for (float z = -1.0f; z <= 5.0f; z += 0.25f) {
            expectSameRay({x, 5, z}, {0, -1, 0}, 10.0f);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    for (float y = 0.3f; y <= 1.6f; y += 0.1f)
        for (float z = -1.0f; z <= 5.0f; z += 0.5f) {
            expectSameRay({-6, y, z}, {1, 0, 0}, 12.0f);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    for (float z = 0.0f; z <= 4.0f; z += 0.5f) {
        const Vector3 at(0, 1, z);
        std::vector<Collider *> got, want;
        for (const Ref<Collider> &c : Physics::OverlapSphere(at, 0.6f))
            got.push_back(c.Get());
        for (BodyId id : eager.world().OverlapSphere(at, 0.6f))
            want.push_back(eager.Owner(id));
        EXPECT_EQ(Names(got), Names(want)) << when << " sphere at z " << z;
    }
}

class PhysicsRestingWorld : public testsupport::EngineFixture {};

TEST_F(PhysicsRestingWorld, QueriesSeeWalkingCollidersAsAnEagerlySyncedWorldDoes) {
    Animal deer = MakeAnimal("deer", {-0.5f, 0, 0});
    Animal boar = MakeAnimal("boar", {0.8f, 0, 0.5f});
    std::vector<Ref<Collider>> colliders;
    for (const Animal &a : {deer, boar})
        for (GameObject *go : {a.body, a.leg, a.head})
            colliders.emplace_back(go->GetComponent<Collider>());

    // What happens before a frame, and whether anything asks the world after it (frames without a query let moves
    // pile up over several skipped steps).
    struct Change {
        int frame;
        const char *what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {4, "the deer's leg switched off", [&] { deer.leg->GetComponent<Collider>()->SetEnabled(false); }},
        {7, "the deer's leg back on", [&] { deer.leg->GetComponent<Collider>()->SetEnabled(true); }},
        {10, "the boar's head onto the deer",
         [&] { boar.head->transform().SetParent(&deer.body->transform(), false); }},
        {13, "the deer's body switched off with its children", [&] { deer.body->SetActive(false); }},
        {16, "the deer's body back", [&] { deer.body->SetActive(true); }},
        {19, "the boar's body to Ignore Raycast", [&] { boar.body->SetLayer(2); }},
        {22, "the boar's head destroyed", [&] { Object::Destroy(boar.head); }},
        {25, "the deer's body grown",
         [&] {
             deer.body->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
         }},
    };
    for (int frame = 1; frame <= 30; ++frame) {
        std::string when = "frame " + std::to_string(frame);
        for (const Change &c : changes)
            if (c.frame == frame) {
                c.apply();
                when += " (" + std::string(c.what) + ")";
            }
        Walk(deer, frame);
        Walk(boar, frame);
        Engine::StepFrame(kFrame);
        ASSERT_TRUE(Physics::World().Idle()) << "only resting colliders: the steps are skipped";
        if (frame % 3 != 1)
            ExpectSameQueries(colliders, when);
        if (HasFatalFailure())
            return;
    }
}

// Records when its object's colliders hear about contacts, by frame.
class Ears : public Behaviour {
  public:
    int frame = 0;
    std::vector<std::string> heard;
    void OnTriggerEnter(Collider &other) override { Add("TriggerEnter", other); }
    void OnTriggerExit(Collider &other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(Collision &c) override { Add("CollisionEnter", *c.collider.Get()); }

  private:
    void Add(const char *kind, Collider &other) {
        heard.push_back(std::to_string(frame) + ":" + kind + ":" + other.name());
    }
};

TEST_F(PhysicsRestingWorld, ATriggerThatComesLaterMeetsTheCollidersWhereTheyAreNow) {
    // The deer walks 20 frames with nobody asking: the world holds its body where it started.
    Animal deer = MakeAnimal("deer", {0, 0, 0});
    deer.root->transform().SetPosition({0, 0, 0});
    auto &ears = deer.body->AddComponent<Ears>();
    for (int frame = 1; frame <= 20; ++frame) {
        deer.root->transform().Translate({0, 0, 0.1f});
        Engine::StepFrame(kFrame);
    }
    ASSERT_NEAR(deer.body->transform().position().z, 2.0f, 1e-4f);

    // A dart flies across where the deer stands now, half a unit a frame at the body's height.
    auto &dart = GameObject::Create("dart");
    dart.transform().SetPosition({-5, 1, 2});
    dart.AddComponent<SphereCollider>().SetRadius(0.1f);
    dart.GetComponent<Collider>()->SetIsTrigger(true);
    dart.AddComponent<Rigidbody>().SetIsKinematic(true);
    for (int frame = 1; frame <= 16; ++frame) {
        ears.frame = frame;
        dart.transform().SetPosition({-5.0f + 0.5f * float(frame), 1, 2});
        Engine::StepFrame(kFrame);
    }
    // The body box spans x -0.4..0.4: the dart's sphere reaches it at x -0.5 (frame 9), still touches it at x 0.5
    // and is clear of it at x 1 (frame 12).
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"9:TriggerEnter:dart", "12:TriggerExit:dart"}));
}

TEST_F(PhysicsRestingWorld, ADynamicBodyWakesTheWorldAndLandsOnACollidersPresentPlace) {
    auto &ground = GameObject::Create("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    auto &table = GameObject::Create("table");
    table.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    for (int frame = 0; frame < 10; ++frame) {
        table.transform().SetPosition({0.3f * float(frame), 0.5f, 0});
        Engine::StepFrame(kFrame);
    }
    ASSERT_TRUE(Physics::World().Idle());

    auto &crate = GameObject::Create("crate");
    crate.transform().SetPosition({2.7f, 3, 0});
    crate.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    auto &ears = crate.AddComponent<Ears>();
    crate.AddComponent<Rigidbody>();
    for (int frame = 0; frame < 100; ++frame)
        Engine::StepFrame(kFrame);
    EXPECT_FALSE(Physics::World().Idle());
    EXPECT_NEAR(crate.transform().position().y, 1.25f, 0.03f) << "it rests on the table, not on the ground";
    ASSERT_FALSE(ears.heard.empty());
    EXPECT_EQ(ears.heard.front(), "0:CollisionEnter:table");

    // Gone again, the world rests and the table still moves for the queries.
    Object::Destroy(&crate);
    Engine::StepFrame(kFrame);
    EXPECT_TRUE(Physics::World().Idle());
    table.transform().SetPosition({-3, 0.5f, 0});
    Engine::StepFrame(kFrame);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 5, 0}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider.Get(), table.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

} // namespace
} // namespace engine
