/*
 * Checks the transform tree: axis conventions, conversion between local and world space,
 * parenting, child order, lookup and change reporting. Tests place transforms under turned and
 * scaled parents and compare the results with values worked out by hand or rebuilt from the chain
 * of local values. Several of them read a pose, change something above or on the transform and
 * read again, so a cached matrix that was not refreshed shows up. Positions and rotations are
 * compared within a tolerance, except in one test that requires identical bits.
 */
#include "CoreFixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/core/Debug.h"
#include "engine/math/Quat.h"

using namespace engine;
using namespace coretest;

namespace {

constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(const Vector3 &a, const Vector3 &b, float eps = kEps) {
    // The tolerance applies to the distance between the two points, not to each component.
    if (glm::length(a - b) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

::testing::AssertionResult SameRotation(const Quaternion &a, const Quaternion &b) {
    // q and -q describe the same rotation, hence the absolute value. For unit quaternions the
    // limit allows a difference of about half a degree.
    if (std::abs(glm::dot(a, b)) >= 1.0f - 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << Quat::Angle(a, b) << " degrees";
}

class TransformTest : public CoreTest {
  protected:
    // A parent turned 90 degrees about y, scaled 2 and moved, under a grandparent tilted about x.
    Transform &MakeParent() {
        // Only the parent is returned; tests reach the grandparent through parent.parent(). The
        // scale is the same on all axes, so the rotations add no shear.
        auto &grand = GameObject::Create("grand").transform();
        grand.SetLocalPosition({0, 5, 0});
        grand.SetLocalEulerAngles({30, 0, 0});
        auto &parent = GameObject::Create("parent", &grand).transform();
        parent.SetLocalPosition({1, 2, 3});
        parent.SetLocalEulerAngles({0, 90, 0});
        parent.SetLocalScale({2, 2, 2});
        return parent;
    }
};

TEST_F(TransformTest, AxesFollowOurConventions) {
    auto &t = GameObject::Create("t").transform();
    t.SetEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0})); // +z turns toward +x
    EXPECT_TRUE(Near(t.right(), {0, 0, -1}));
    t.SetEulerAngles({90, 0, 0});
    EXPECT_TRUE(Near(t.forward(), {0, -1, 0})); // positive pitch looks down
    // Angles come back unchanged only while the pitch stays within 90 degrees either way; beyond
    // that another triple describes the same rotation. The wider tolerance is in degrees.
    t.SetEulerAngles({10, 200, 30});
    EXPECT_TRUE(Near(t.eulerAngles(), {10, 200, 30}, 1e-3f));
}

TEST_F(TransformTest, WorldAndLocalRoundTripUnderRotatedScaledParents) {
    Transform &parent = MakeParent();
    auto &child = GameObject::Create("child", &parent).transform();
    child.SetLocalPosition({1, 0, 0});
    // Parent turned 90 about y maps local +x to world -z before the grandparent's tilt.
    Vector3 expected = parent.position() + parent.rotation() * Vector3(2, 0, 0);
    EXPECT_TRUE(Near(child.position(), expected));
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(3, -4, 7), Vector3(-1, 10, 0.5f)}) {
        // Setting a world position has to solve for the local one through both ancestors; the two
        // checks after the first convert it there and back.
        child.SetPosition(p);
        EXPECT_TRUE(Near(child.position(), p));
        EXPECT_TRUE(Near(parent.TransformPoint(child.localPosition()), p));
        EXPECT_TRUE(Near(parent.InverseTransformPoint(p), child.localPosition()));
    }
    Quaternion q = Quat::Euler(20, 40, 60);
    child.SetRotation(q);
    EXPECT_TRUE(SameRotation(child.rotation(), q));
    // The child's own scale is 1, so the 2 comes from the parent alone.
    EXPECT_TRUE(Near(child.lossyScale(), {2, 2, 2}));
    Vector3 d(0.3f, -0.2f, 0.9f);
    // Directions are only rotated, so the round trip holds without regard to scale. The vector in
    // the next check is scaled too and comes out with length 2.
    EXPECT_TRUE(Near(child.InverseTransformDirection(child.TransformDirection(d)), d));
    EXPECT_TRUE(Near(child.TransformVector(Vector3(1, 0, 0)), child.right() * 2.0f));
}

TEST_F(TransformTest, WorldToLocalFollowsEveryMoveOfTheTreeAbove) {
    Transform &parent = MakeParent();
    auto &child = GameObject::Create("child", &parent).transform();
    const Vector3 target{1, 2, 3};
    // Each change above (the grandparent, the parent, a reparenting) between two placements of the child.
    const std::function<void()> moves[] = {
        [] {},
        [&] {
            // The moves run in order and add up. This one needs the grandparent, so it must come
            // before the last move, which detaches the parent.
            parent.parent()->SetLocalPosition({0, -4, 2});
        },
        [&] {
            parent.SetLocalEulerAngles({0, 45, 10});
        },
        [&] {
            parent.SetLocalScale({1, 3, 0.5f});
        },
        [&] { parent.SetParent(nullptr, false); },
    };
    for (size_t i = 0; i < std::size(moves); ++i) {
        // Placing the child makes the parent's inverse matrix be worked out before the move. The
        // second placement then gives a wrong position if that matrix is still the old one.
        child.SetPosition(target);
        moves[i]();
        child.SetPosition(target);
        EXPECT_TRUE(Near(child.position(), target)) << "move " << i;
        EXPECT_TRUE(Near(parent.InverseTransformPoint(parent.TransformPoint({4, 5, 6})), {4, 5, 6})) << "move " << i;
        // Column 3 of the world matrix is the parent's own position, which its inverse must take
        // back to the origin.
        EXPECT_TRUE(Near(Vector3(parent.worldToLocalMatrix() * parent.localToWorldMatrix()[3]), {0, 0, 0}))
            << "move " << i;
    }
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPlacement) {
    Transform &parent = MakeParent();
    auto &t = GameObject::Create("t").transform();
    t.SetPosition({4, 5, 6});
    t.SetRotation(Quat::Euler(0, 45, 0));
    // By default the world pose is kept, so the local scale becomes 1 / 2 = 0.5 under a parent
    // scaled by 2.
    t.SetParent(&parent);
    EXPECT_TRUE(Near(t.position(), {4, 5, 6}));
    EXPECT_TRUE(SameRotation(t.rotation(), Quat::Euler(0, 45, 0)));
    EXPECT_TRUE(Near(t.lossyScale(), {1, 1, 1}));
    EXPECT_TRUE(Near(t.localScale(), {0.5f, 0.5f, 0.5f}));

    auto &u = GameObject::Create("u").transform();
    u.SetLocalPosition({1, 0, 0});
    // With false the local values are kept, so the object jumps to wherever they lead under the
    // new parent.
    u.SetParent(&parent, false);
    EXPECT_TRUE(Near(u.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(u.position(), parent.TransformPoint({1, 0, 0})));

    u.SetParent(nullptr);
    // The parent has not moved since, so its point (1, 0, 0) is still the place to keep.
    EXPECT_TRUE(Near(u.position(), parent.TransformPoint({1, 0, 0})));
    EXPECT_EQ(u.parent(), nullptr);
}

TEST_F(TransformTest, RefusesCycles) {
    auto &a = GameObject::Create("a").transform();
    auto &b = GameObject::Create("b", &a).transform();
    LogCapture log;
    a.SetParent(&b);
    // The refusal must leave both links as they were and log a single error.
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(TransformTest, SiblingOrderAndChildAccess) {
    auto &root = GameObject::Create("root").transform();
    for (const char *n : {"a", "b", "c", "d"})
        GameObject::Create(n, &root);
    // Every name is one letter, so the joined string shows the order of the children.
    auto names = [&] {
        std::string s;
        for (Transform *c : root.children())
            s += c->name();
        return s;
    };
    EXPECT_EQ(names(), "abcd");
    root.GetChild(3).SetAsFirstSibling();
    EXPECT_EQ(names(), "dabc");
    root.GetChild(1).SetAsLastSibling();
    EXPECT_EQ(names(), "dbca");
    // The index is the place after the child has been taken out: "dbca" without "d" is "bca", and
    // inserting at 2 gives "bcda".
    root.GetChild(0).SetSiblingIndex(2);
    EXPECT_EQ(names(), "bcda");
    EXPECT_EQ(root.Find("d")->GetSiblingIndex(), 2);
    root.GetChild(0).SetSiblingIndex(99); // clamped
    EXPECT_EQ(names(), "cdab");
    EXPECT_THROW(root.GetChild(4), std::out_of_range);
    EXPECT_THROW(root.GetChild(-1), std::out_of_range);
    EXPECT_EQ(root.childCount(), 4);
}

TEST_F(TransformTest, FindByNameAndPathIncludesInactive) {
    auto &root = GameObject::Create("root").transform();
    auto &arms = GameObject::Create("Arms", &root).transform();
    auto &cam = GameObject::Create("GunCamera", &arms);
    // Unlike GameObject::Find, a lookup from a transform also returns inactive children.
    cam.SetActive(false);
    EXPECT_EQ(root.Find("Arms"), &arms);
    EXPECT_EQ(root.Find("Arms/GunCamera"), &cam.transform());
    EXPECT_EQ(root.Find("GunCamera"), nullptr); // children only, not deeper
    EXPECT_EQ(root.Find("Arms/Nope"), nullptr);
    // An empty path finds nothing, not the transform itself.
    EXPECT_EQ(root.Find(""), nullptr);
}

TEST_F(TransformTest, ChangeCounterFollowsParentMoves) {
    auto &a = GameObject::Create("a").transform();
    auto &b = GameObject::Create("b", &a).transform();
    b.hasChanged = false;
    // The flag is cleared by whoever watches, while the count only has to differ from an earlier
    // reading, so several watchers can each keep their own.
    uint64_t before = b.changeCount();
    a.Translate({1, 0, 0});
    // Both are up to date before the child's pose has been read again.
    EXPECT_TRUE(b.hasChanged);
    EXPECT_GT(b.changeCount(), before);
    EXPECT_TRUE(Near(b.position(), {1, 0, 0}));
}

// A change seen by nobody yet is not told twice; each case checks that what a watcher sees stays exact anyway.
// The tree: root > mid > (leaf, twin), and a second root `other`. Each case runs `before`, then every node is
// watched (its flag cleared and its change count noted, without reading its pose), then `after`; the nodes in
// `changed` must report a change since the watch and the others none, and every world pose must match its chain.
TEST_F(TransformTest, ChangesReachEveryWatcherOfTheTree) {
    // kNodes is the number of nodes and sizes the arrays.
    enum Node { Root, Mid, Leaf, Twin, Other, kNodes };
    using Tree = std::array<Transform *, kNodes>;
    struct Case {
        const char *name;
        std::function<void(Tree &)> before, after;
        std::vector<Node> changed;
    };
    // Both helpers change the pose relative to its current value, so each call is a real change.
    auto move = [](Transform *t) { t->SetLocalPosition(t->localPosition() + Vector3(1, 2, 3)); };
    auto turn = [](Transform *t) { t->SetLocalRotation(t->localRotation() * Quat::Euler({0, 30, 10})); };
    auto none = [](Tree &) {};
    const Case cases[] = {
        {"parent then child",
         none,
         [&](Tree &n) {
             // The move already marks the leaf as out of date, so the turn that follows meets a
             // node that is dirty.
             move(n[Root]);
             turn(n[Leaf]);
         },
         {Root, Mid, Leaf, Twin}},
        {"child then parent",
         none,
         [&](Tree &n) {
             // The leaf is dirty before the root moves; that must not keep the change from
             // reaching its sibling.
             turn(n[Leaf]);
             move(n[Root]);
         },
         {Root, Mid, Leaf, Twin}},
        {"a child alone", none, [&](Tree &n) { move(n[Leaf]); }, {Leaf}},
        {"parent moved again, watched while dirty",
         [&](Tree &n) { move(n[Root]); },
         [&](Tree &n) { move(n[Root]); },
         {Root, Mid, Leaf, Twin}},
        {"child moved, watched while dirty, then its grandparent",
         [&](Tree &n) { move(n[Leaf]); },
         [&](Tree &n) { turn(n[Root]); },
         {Root, Mid, Leaf, Twin}},
        {"flags cleared between two changes of a parent",
         [&](Tree &n) { turn(n[Root]); },
         [&](Tree &n) { move(n[Mid]); },
         {Mid, Leaf, Twin}},
        {"world read in between",
         none,
         [&](Tree &n) {
             // Reading the leaf's position brings it and the nodes above it up to date, so the
             // turn afterwards has to spread to the children afresh.
             move(n[Root]);
             (void)n[Leaf]->position();
             turn(n[Mid]);
         },
         {Root, Mid, Leaf, Twin}},
        {"only read",
         [&](Tree &n) { move(n[Root]); },
         [&](Tree &n) {
             // Bringing a pose up to date is not a change, so no node may report one even though
             // the root was moved before the watch.
             for (Transform *t : n)
                 (void)t->position();
         },
         {}},
        {"re-parented under a moved root",
         [&](Tree &n) { move(n[Other]); },
         [&](Tree &n) {
             // The leaf now hangs under `other`, so it changes with that root, while the old
             // root's move reaches only mid and twin.
             n[Leaf]->SetParent(n[Other], false);
             turn(n[Other]);
             move(n[Root]);
         },
         {Root, Mid, Leaf, Twin, Other}},
        {"re-parented, old parent moved",
         [&](Tree &n) { turn(n[Root]); },
         [&](Tree &n) {
             // Keeping the world pose still counts as a change for the twin. `other` gains a child
             // but does not move, so it must report nothing.
             n[Twin]->SetParent(n[Other], true);
             move(n[Mid]);
         },
         {Mid, Leaf, Twin}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tree n;
        n[Root] = &GameObject::Create("root").transform();
        n[Mid] = &GameObject::Create("mid", n[Root]).transform();
        n[Leaf] = &GameObject::Create("leaf", n[Mid]).transform();
        n[Twin] = &GameObject::Create("twin", n[Mid]).transform();
        n[Other] = &GameObject::Create("other").transform();
        // Gives every node a position, rotation and scale of its own, so a wrong order of
        // multiplication cannot go unnoticed.
        for (Transform *t : n) {
            move(t);
            turn(t);
            t->SetLocalScale({1.5f, 1.5f, 1.5f});
        }
        // Reading every pose leaves the whole tree up to date, so each case starts from the same
        // state.
        for (Transform *t : n)
            (void)t->position();
        c.before(n);
        uint64_t counts[kNodes];
        // No pose is read here on purpose: nodes left dirty by `before` must stay so while they
        // are watched.
        for (int i = 0; i < kNodes; ++i) {
            n[i]->hasChanged = false;
            counts[i] = n[i]->changeCount();
        }
        c.after(n);
        for (int i = 0; i < kNodes; ++i) {
            const bool expected = std::find(c.changed.begin(), c.changed.end(), Node(i)) != c.changed.end();
            EXPECT_EQ(bool(n[i]->hasChanged), expected) << n[i]->name();
            EXPECT_EQ(n[i]->changeCount() != counts[i], expected) << n[i]->name();
            Matrix4x4 world(1.0f);
            Quaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
            // Walks up to the root and puts each ancestor's matrix on the left, which rebuilds the
            // world pose from local values without using any cached one.
            for (const Transform *t = n[i]; t; t = t->parent()) {
                world = glm::translate(Matrix4x4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                        glm::scale(Matrix4x4(1.0f), t->localScale()) * world;
                rotation = t->localRotation() * rotation;
            }
            EXPECT_TRUE(Near(n[i]->position(), Vector3(world[3]))) << n[i]->name();
            EXPECT_TRUE(SameRotation(n[i]->rotation(), rotation)) << n[i]->name();
        }
        // Both roots go at once, and with them each node wherever a case has re-parented it, so
        // the next case builds a fresh tree.
        GameObject::DestroyImmediate(&n[Root]->gameObject());
        GameObject::DestroyImmediate(&n[Other]->gameObject());
    }
}

// A transform whose own position alone moved since its world matrix was last read redoes only the translation: the
// matrix must come out bit for bit as the full product of the parent's world matrix and the local one, and every
// other change in between (its rotation or scale, the tree above, a new parent) must still give the full product.
TEST_F(TransformTest, AMovedPositionGivesTheFullWorldMatrixBitForBit) {
    Transform &parent = MakeParent();
    auto &moved = GameObject::Create("moved", &parent).transform();
    moved.SetLocalEulerAngles({10, 20, 30});
    moved.SetLocalScale({1.5f, 0.5f, 3});
    // Builds the local matrix by scaling the rotation's columns and setting the translation, then
    // applies the parent. Another order of operations could round differently and break the
    // comparison of bits.
    auto full = [&] {
        Matrix4x4 local = glm::mat4_cast(moved.localRotation());
        local[0] *= moved.localScale().x;
        local[1] *= moved.localScale().y;
        local[2] *= moved.localScale().z;
        local[3] = glm::vec4(moved.localPosition(), 1.0f);
        return moved.parent() ? moved.parent()->localToWorldMatrix() * local : local;
    };
    auto same = [&](const char *what, size_t step) {
        // Reads only local values and the parent's matrix, so the moved transform's own matrix is
        // still stale when the next line asks for it.
        const Matrix4x4 expected = full();
        const Matrix4x4 &got = moved.localToWorldMatrix();
        // Compares raw bytes, so a difference in the last bit fails.
        EXPECT_EQ(0, std::memcmp(&got, &expected, sizeof got)) << what << " after change " << step;
        // The inverse is held to the same rule: it must equal the one computed from the full
        // matrix exactly, not just nearly.
        EXPECT_EQ(moved.InverseTransformPoint(moved.position()), Vector3(glm::inverse(expected) * expected[3]))
            << what << " after change " << step;
    };
    const std::function<void()> changes[] = {
        [] {},
        [&] {
            moved.SetLocalEulerAngles({-40, 5, 70});
        },
        [&] {
            moved.SetLocalScale({2, 2, 0.25f});
        },
        [&] {
            parent.SetLocalPosition({-3, 1, 7});
        },
        [&] {
            parent.parent()->SetLocalEulerAngles({0, 0, 33});
        },
        [&] { moved.SetParent(parent.parent(), false); },
        [&] { moved.SetParent(nullptr, false); },
        [&] { moved.SetParent(&parent, true); },
    };
    // Grows before each placement, so no two of these positions are alike and each one is a real
    // move.
    float n = 0;
    for (size_t i = 0; i < std::size(changes); ++i) {
        n += 1.f;
        moved.SetLocalPosition({0.37f * n, -1.1f * n, 2.9f + n});
        // Leaves the matrix up to date, so the next step starts from a fresh read.
        same("a move after a read", i);
        n += 1.f;
        // The other change sits between two moves with no read in between. The later move must not
        // make it look as if only the position had changed, or the new rotation, scale or parent
        // would be lost.
        moved.SetLocalPosition({0.37f * n, -1.1f * n, 2.9f + n});
        changes[i]();
        n += 1.f;
        moved.SetLocalPosition({0.37f * n, -1.1f * n, 2.9f + n});
        same("a change between two moves", i);
        moved.Translate({0.25f, -0.5f, 1.75f});
        // One move along the transform's own axes and one along the world's, again without a read
        // between them.
        moved.Translate({0.25f, -0.5f, 1.75f}, Space::World);
        same("two translations", i);
    }
}

TEST_F(TransformTest, LookAtRotateTranslate) {
    auto &t = GameObject::Create("t").transform();
    t.SetPosition({0, 0, 0});
    t.LookAt(Vector3(10, 0, 0));
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
    // Forward is +x after LookAt, so a step of 2 along local z ends at (2, 0, 0).
    t.Translate({0, 0, 2}); // along its own forward
    EXPECT_TRUE(Near(t.position(), {2, 0, 0}));
    t.Translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(Near(t.position(), {2, 0, 2}));
    t.Rotate({0, -90, 0});
    EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));
    // A turn of 90 degrees about y takes +z to +x and +x to -z, so (2, 0, 2) ends at (2, 0, -2).
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_TRUE(Near(t.position(), {2, 0, -2}));
}

} // namespace
