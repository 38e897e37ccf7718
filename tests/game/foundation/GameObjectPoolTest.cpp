/*
 * Checks a pool that hands out copies of a prefab, keeps them listed under the prefab's name and
 * takes them back by switching them off. The fixture registers the test component and builds the
 * "Bullet" prefab first, then tests draw carriers through Request or the other CreateObject forms.
 * Carriers go back at once, after a delay or by name, and the checks compare object identity, the
 * carrier's own active flag and the size of its list. The name "Bullet" is the shared key for
 * looking up, dropping and closing carriers.
 */
#include "game/foundation/core/GameObjectPool.h"

#include <functional>

#include "FoundationTestSupport.h"
#include "game/foundation/core/IReset.h"

namespace game {
namespace {

/// Counts its resets.
class Resettable : public engine::Behaviour, public IReset {
  public:
    int resets = 0;
    void ResetStatus() override { ++resets; }
};

class GameObjectPoolTest : public testing::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        engine::ComponentRegistry::Register<Resettable>("Resettable");
        prefab = &engine::GameObject::Create("Bullet");
        // The pooled copies must carry this component too, because the reuse test reads its
        // counter from them and not from the prefab.
        prefab->AddComponent<Resettable>();
    }
    GameObjectPool &pool() { return GameObjectPool::Instance(); }
    engine::GameObject *Request() { return pool().CreateObject(*prefab, {1, 2, 3}, engine::Quaternion(1, 0, 0, 0)); }
    engine::GameObject *prefab = nullptr;
};

TEST_F(GameObjectPoolTest, AReturnedObjectIsReusedMovedResetAndBroughtToTheFront) {
    engine::GameObject *a = Request();
    engine::GameObject *b = Request();
    engine::GameObject *c = Request();
    EXPECT_EQ(pool().gameObjectPool["Bullet"].size(), 3u);
    EXPECT_EQ(b->GetComponent<Resettable>()->resets, 0); // new objects are not reset

    // The middle one of three is returned, so a pool that simply took the first or last entry
    // would fail the identity check.
    pool().CloseGameObjectImmediately(b);
    EXPECT_FALSE(b->activeSelf());
    engine::GameObject *again = pool().CreateObject(*prefab, {7, 8, 9}, engine::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(again, b);
    EXPECT_TRUE(b->activeSelf());
    // One return plus one reuse makes exactly one reset; the test does not fix at which of the two
    // steps it happens.
    EXPECT_EQ(b->GetComponent<Resettable>()->resets, 1);
    EXPECT_FLOAT_EQ(b->transform().position().z, 9.f);
    // b was created before c, so a higher sibling index shows that reuse moved it behind c in the
    // child order.
    EXPECT_GT(b->transform().GetSiblingIndex(), c->transform().GetSiblingIndex());
    EXPECT_EQ(pool().gameObjectPool["Bullet"].size(), 3u);
    (void)a;
}

TEST_F(GameObjectPoolTest, AnObjectUnderAnInactiveParentIsStillInUse) {
    auto &holder = engine::GameObject::Create("holder");
    engine::GameObject *a = pool().CreateObject(*prefab, holder.transform());
    // This leaves the carrier's own flag on, so the pool must judge "free" by that flag and not by
    // whether the object is active in the hierarchy.
    holder.SetActive(false);
    EXPECT_NE(Request(), a);
}

TEST_F(GameObjectPoolTest, EachFormPlacesAndParentsAsItSays) {
    auto &parent = engine::GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    auto &at = engine::GameObject::Create("at");
    at.transform().SetPosition({0, 0, 5});
    struct Case {
        const char *form;
        std::function<engine::GameObject *()> request;
        engine::Transform *parent;
        engine::Vector3 position;
    };
    // The order matters: nothing is returned during the loop, so each request adds one new copy
    // and index 2 of the list is the "follow at" carrier used below.
    const Case cases[] = {
        {"pose", [&] { return Request(); }, nullptr, {1, 2, 3}},
        {"parent", [&] { return pool().CreateObject(*prefab, parent.transform()); }, &parent.transform(), {10, 0, 0}},
        {"follow at",
         [&] { return pool().CreateObject(*prefab, parent.transform(), at.transform()); },
         &at.transform(),
         {0, 0, 5}},
        {"stay under parent",
         [&] { return pool().CreateObject2(*prefab, parent.transform(), at.transform()); },
         &parent.transform(),
         {0, 0, 5}},
    };
    for (const Case &c : cases) {
        engine::GameObject *obj = c.request();
        EXPECT_EQ(obj->transform().parent(), c.parent) << c.form;
        EXPECT_NEAR(obj->transform().position().x, c.position.x, 1e-4) << c.form;
        EXPECT_NEAR(obj->transform().position().z, c.position.z, 1e-4) << c.form;
    }
    // A reused object keeps its parent under the pose form.
    engine::GameObject *underAt = pool().gameObjectPool["Bullet"][2].Get();
    // This is now the one free carrier, so the next request has to pick it although it hangs under
    // another node.
    pool().CloseGameObjectImmediately(underAt);
    EXPECT_EQ(Request(), underAt);
    EXPECT_EQ(underAt->transform().parent(), &at.transform());
}

TEST_F(GameObjectPoolTest, ADelayedReturnClosesOnlyItsOwnLease) {
    engine::GameObject *a = Request();
    pool().CloseGameObjectDelay(a, 1.f);
    RunRealSeconds(0.5);
    pool().CloseGameObjectImmediately(a);
    EXPECT_EQ(Request(), a); // handed out again before the first return is due
    // Brings the clock to 1.5 s, past the 1.0 s at which the first delayed return was due; that
    // return belongs to the ended lease and must not close the new one.
    RunRealSeconds(1.0);
    EXPECT_TRUE(a->activeSelf());

    pool().CloseGameObjectDelay(a, 1.f);
    RunRealSeconds(0.9);
    EXPECT_TRUE(a->activeSelf());
    RunRealSeconds(0.2);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(GameObjectPoolTest, DelayedReturnsWaitInGameTime) {
    engine::GameObject *a = Request();
    engine::Time::SetTimeScale(0.1f);
    pool().CloseGameObjectDelay(a, 1.f);
    // At scale 0.1 these 9 real seconds are 0.9 game seconds, short of the delay of 1; the next
    // 1.5 bring the total to 1.05.
    RunRealSeconds(9.0);
    EXPECT_TRUE(a->activeSelf());
    RunRealSeconds(1.5);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(GameObjectPoolTest, DroppedCarriersAreDestroyedWhenTheirReturnIsDue) {
    engine::GameObject *playing = Request();
    engine::GameObject *free = Request();
    pool().CloseGameObjectImmediately(free);
    // References turn false once their object is destroyed, so they can be tested where the raw
    // pointers would dangle.
    engine::Ref<engine::GameObject> playingRef(playing), freeRef(free);
    pool().CloseGameObjectDelay(playing, 1.f);

    pool().DropKey("Bullet");
    EXPECT_EQ(pool().gameObjectPool.count("Bullet"), 0u);
    engine::Engine::StepFrame(0.02);
    EXPECT_FALSE(freeRef);
    EXPECT_TRUE(playingRef && playingRef->activeSelf()); // keeps playing until its return
    EXPECT_NE(Request(), playing);                       // never handed out again
    RunRealSeconds(1.1);
    EXPECT_FALSE(playingRef);
}

TEST_F(GameObjectPoolTest, MissingObjectsAndNamesAreIgnored) {
    engine::GameObject *a = Request();
    engine::Object::DestroyImmediate(a);
    // The destroyed carrier still has its entry in the list, so this passes on what a dead
    // reference yields, and the call must tolerate it.
    pool().CloseGameObjectImmediately(pool().gameObjectPool["Bullet"][0].Get());
    pool().CloseGameObjectWithKey("nothing");
    engine::GameObject *b = Request();
    EXPECT_NE(b, nullptr);
    EXPECT_TRUE(b->activeSelf());
    // The dead entry is neither reused nor removed: it stays beside the new carrier, which makes
    // two.
    EXPECT_EQ(pool().gameObjectPool["Bullet"].size(), 2u);
    pool().CloseGameObjectWithKey("Bullet");
    EXPECT_FALSE(b->activeSelf());
}

} // namespace
} // namespace game
