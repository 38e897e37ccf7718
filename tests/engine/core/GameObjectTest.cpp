/*
 * Tests how game objects are put together and looked up: component queries by class or interface,
 * finds by name, path, tag and type, references, messages, layers and the swap of a transform for
 * a subclass. The tests build small trees with GameObject::Create, attach the component types
 * defined here, then compare a lookup with a known pointer, a dynamic_cast or a full walk of the
 * tree. Activity and destruction matter throughout, since default lookups pass over objects that
 * are inactive themselves or through a parent, and references turn empty once their object is
 * gone.
 */
#include "CoreFixture.h"

#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"

using namespace engine;
using namespace coretest;
using Strings = std::vector<std::string>;

namespace {

class GameObjectTest : public CoreTest {};

// Unrelated to Component, so reaching it from a Component pointer is a cast across the object, not
// down it. The implementers return different numbers (Crate 1, Duck 5, Sign 9), so a value tells
// which class answered.
struct IShootable {
    virtual ~IShootable() = default;
    virtual int Value() const = 0;
};

struct Duck : Behaviour, IShootable {
    int Value() const override { return 5; }
};
// Derives from Component directly, not from Behaviour, so a cast of it to Behaviour has to give
// null.
struct Crate : Component, IShootable {
    int Value() const override { return 1; }
};

TEST_F(GameObjectTest, ComponentsByTypeByInterfaceInChildrenAndInParent) {
    auto &root = GameObject::Create("root");
    auto &mid = GameObject::Create("mid", &root.transform());
    auto &leaf = GameObject::Create("leaf", &mid.transform());
    auto &duck = mid.AddComponent<Duck>();
    leaf.AddComponent<Crate>();
    // GetComponent looks at the object itself: the duck sits on the child, so root has none.
    EXPECT_EQ(root.GetComponent<Duck>(), nullptr);
    EXPECT_EQ(mid.GetComponent<IShootable>()->Value(), 5);
    // The interface part need not start where the Duck starts. The static_cast yields the adjusted
    // address that the lookup must return.
    EXPECT_EQ(root.GetComponentInChildren<IShootable>(), static_cast<IShootable *>(&duck));
    EXPECT_EQ(root.GetComponentsInChildren<IShootable>().size(), 2u);
    EXPECT_EQ(leaf.GetComponentInParent<Duck>(), &duck);
    EXPECT_EQ(leaf.GetComponent<Transform>(), &leaf.transform());
    // leaf keeps its own active flag but goes dark with its parent, so the count falls from 2 to
    // 0. Passing true takes inactive objects in again.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentsInChildren<IShootable>().size(), 0u);
    EXPECT_EQ(root.GetComponentsInChildren<IShootable>(true).size(), 2u);

    // A reference held through the interface must notice the destruction of the object behind it,
    // though IShootable knows nothing of Object.
    Ref<IShootable> byInterface = mid.GetComponent<IShootable>();
    EXPECT_TRUE(byInterface);
    Object::DestroyImmediate(&mid);
    EXPECT_FALSE(byInterface);
}

// A second interface ahead of the first: the shootable part sits at another place inside the object than in Duck.
struct ILabelled {
    virtual ~ILabelled() = default;
    virtual const char *Label() const { return "sign"; }
};
struct Sign : Behaviour, ILabelled, IShootable {
    int Value() const override { return 9; }
};

TEST_F(GameObjectTest, LookupsByTypeAgreeWithDynamicCastWhereverTheInterfaceSits) {
    auto &go = GameObject::Create("mixed");
    // The four cover the possible answers: the transform has neither interface, Crate and Duck
    // have IShootable at their own offsets, and Sign has both.
    Component *parts[] = {&go.transform(), &go.AddComponent<Crate>(), &go.AddComponent<Duck>(),
                          &go.AddComponent<Sign>()};
    // Asked twice each: the first answer fills the table, the second comes from it.
    for (int round = 0; round < 2; ++round) {
        for (Component *c : parts) {
            EXPECT_EQ(ComponentCast<IShootable>(c), dynamic_cast<IShootable *>(c)) << c->TypeName();
            EXPECT_EQ(ComponentCast<ILabelled>(c), dynamic_cast<ILabelled *>(c)) << c->TypeName();
            EXPECT_EQ(ComponentCast<Behaviour>(c), dynamic_cast<Behaviour *>(c)) << c->TypeName();
            EXPECT_EQ(ComponentCast<const Duck>(static_cast<const Component *>(c)), dynamic_cast<const Duck *>(c));
        }
    }
    // Null goes in and null comes out, as with dynamic_cast.
    EXPECT_EQ(ComponentCast<IShootable>(static_cast<Component *>(nullptr)), nullptr);
    std::vector<int> values;
    for (IShootable *s : go.GetComponents<IShootable>())
        values.push_back(s->Value());
    // The components come in the order they were attached: Crate 1, Duck 5, Sign 9.
    EXPECT_EQ(values, (std::vector<int>{1, 5, 9}));
    EXPECT_STREQ(go.GetComponent<ILabelled>()->Label(), "sign");
    EXPECT_EQ(GameObject::FindObjectsOfType<IShootable>().size(), 3u);
}

TEST_F(GameObjectTest, RefConversions) {
    auto &duck = GameObject::Create("d").AddComponent<Duck>();
    Ref<Duck> d = duck;
    // Going to a base type converts implicitly. Going back down needs As, which yields an empty
    // reference when the object is of another type, as with Crate below.
    Ref<Behaviour> b = d;
    Ref<Component> c = b;
    EXPECT_EQ(c.As<Duck>().Get(), &duck);
    EXPECT_FALSE(c.As<Crate>());
    EXPECT_TRUE(b == d.Get());
    EXPECT_EQ(c.ObjectName(), "d");
    Object::DestroyImmediate(&duck.gameObject());
    // The reference still knows the name after the object is gone, which lets an error message say
    // what was lost.
    EXPECT_EQ(c.ObjectName(), "d");
    EXPECT_TRUE(c == nullptr);
}

TEST_F(GameObjectTest, FindByNamePathAndTagSkipsInactive) {
    auto &ui = GameObject::Create("UI");
    auto &arms = GameObject::Create("Arms", &ui.transform());
    auto &cam = GameObject::Create("GunCamera", &arms.transform());
    cam.SetTag("MainCamera");
    auto &other = GameObject::Create("GunCamera");
    other.SetActive(false);
    EXPECT_EQ(GameObject::Find("GunCamera"), &cam);
    EXPECT_EQ(GameObject::Find("Arms/GunCamera"), &cam);
    EXPECT_EQ(GameObject::Find("/UI/Arms/GunCamera"), &cam);
    // A leading slash ties the path to a root. Arms lies under UI, so this finds nothing, while
    // the same path without the slash matches further down the tree.
    EXPECT_EQ(GameObject::Find("/Arms/GunCamera"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), &cam);
    arms.SetActive(false);
    // The camera's own flag is still on, but its parent is inactive, and the other object of that
    // name was switched off above.
    EXPECT_EQ(GameObject::Find("GunCamera"), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("MainCamera").empty());
}

TEST_F(GameObjectTest, FindObjectsOfTypeCoversEveryLoadedSceneInStableOrder) {
    auto &a = GameObject::Create("a").AddComponent<Duck>();
    auto &kept = GameObject::Create("kept").AddComponent<Duck>();
    GameObject::DontDestroyOnLoad(&kept);
    auto &b = GameObject::Create("b").AddComponent<Duck>();
    GameObject::Create("off").AddComponent<Duck>().gameObject().SetActive(false);
    // The kept object was created before b but comes last: objects marked to survive loads are
    // walked after those of the loaded scene.
    EXPECT_EQ(GameObject::FindObjectsOfType<Duck>(), (std::vector<Duck *>{&a, &b, &kept}));
    EXPECT_EQ(GameObject::FindObjectOfType<IShootable>(), static_cast<IShootable *>(&a));
}

// Every T as a walk of every active object finds them: the order FindObjectsOfType keeps.
template <class T> std::vector<T *> Walked() {
    std::vector<T *> out;
    GameObject::ForEachActiveObject([&](GameObject &go) {
        for (T *s : go.GetComponents<T>())
            out.push_back(s);
        return true;
    });
    return out;
}

// Needs no members: adding it to an object is enough to have the plain transform replaced by one
// of another type.
struct TransformKind : Transform {};

// The lists of attached components are kept by adding, destroying, activating and moving; after each change the
// finds agree with a walk of the whole tree, in the walk's order.
TEST_F(GameObjectTest, FindsFromTheAttachedListsAgreeWithAWalkAfterEveryChange) {
    auto &a = GameObject::Create("a");
    auto &b = GameObject::Create("b");
    auto &child = GameObject::Create("child", &a.transform());
    auto &grandchild = GameObject::Create("grandchild", &child.transform());
    a.AddComponent<Duck>();
    child.AddComponent<Crate>();
    grandchild.AddComponent<Sign>();
    b.AddComponent<Crate>();
    // The steps run in sequence on one tree, each on what the last one left, so their order
    // matters. For example, grandchild moves from child to b before child is destroyed, and so
    // survives it; no step after that destruction may use child.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"add a component before others on the walk", [&] { b.AddComponent<Duck>(); }},
        {"re-parent a subtree to a later root", [&] { child.transform().SetParent(&b.transform()); }},
        {"move a root first", [&] { b.transform().SetAsFirstSibling(); }},
        {"move a child first", [&] { grandchild.transform().SetParent(&b.transform()); }},
        {"deactivate a parent", [&] { b.SetActive(false); }},
        {"activate it again", [&] { b.SetActive(true); }},
        {"disable a behaviour (it still counts)", [&] { a.GetComponent<Duck>()->SetEnabled(false); }},
        {"destroy a component", [&] { Object::DestroyImmediate(child.GetComponent<Crate>()); }},
        {"replace a transform", [&] { grandchild.AddComponent<TransformKind>(); }},
        {"keep a root across loads", [&] { GameObject::DontDestroyOnLoad(&a); }},
        {"destroy an object with its children", [&] { Object::DestroyImmediate(&child); }},
        {"add more than a keyed sort takes",
         [&] {
             // Odd numbers go under a and even ones become roots, 40 each. As a was marked to
             // survive loads, the next step has objects on both sides of the load.
             for (int i = 0; i < 80; ++i)
                 GameObject::Create("many", i % 2 ? &a.transform() : nullptr).AddComponent<Crate>();
         }},
        {"load another scene",
         [&] {
             SceneManager::LoadScene("next");
             // The load is given a frame to take effect before the results are compared.
             Frame();
         }},
    };
    for (const auto &[what, change] : changes) {
        change();
        const std::vector<IShootable *> walked = Walked<IShootable>();
        EXPECT_EQ(GameObject::FindObjectsOfType<IShootable>(), walked) << what;
        // The single find must return the first of the walk, not just any match, and null when the
        // walk is empty.
        EXPECT_EQ(GameObject::FindObjectOfType<IShootable>(), walked.empty() ? nullptr : walked.front()) << what;
        // Every object has a transform, so this compares the order of the whole active tree and
        // also covers the replaced one.
        EXPECT_EQ(GameObject::FindObjectsOfType<Transform>(), Walked<Transform>()) << what;
    }
}

TEST_F(GameObjectTest, SendMessageReachesRegisteredHandlersWithTheirArgument) {
    auto &go = GameObject::Create("GameManager");
    auto &first = go.AddComponent<Duck>();
    auto &second = go.AddComponent<Crate>();
    std::vector<std::string> got;
    // Handlers belong to single components. The prefixes d and c show that one message reaches
    // both, in attachment order.
    first.RegisterMessage("changestate", [&](const MessageArg &a) { got.push_back("d" + std::to_string(a.AsInt())); });
    second.RegisterMessage("changestate", [&](const MessageArg &a) { got.push_back("c" + std::to_string(a.AsInt())); });
    second.RegisterMessage("attack", [&](const MessageArg &a) { got.push_back(a.IsNone() ? "none" : "?"); });
    first.RegisterMessage("hit", [&](const MessageArg &a) { got.push_back(a.As<GameObject>()->name()); });
    // Asking for a string when an int was sent fails inside the handler.
    first.RegisterMessage("fail", [](const MessageArg &a) { (void)a.AsString(); });
    go.SendMessage("changestate", 2);
    go.SendMessage("attack");
    go.SendMessage("hit", &go);
    EXPECT_EQ(got, (Strings{"d2", "c2", "none", "GameManager"}));

    LogCapture log;
    go.SendMessage("fail", 1); // wrong argument kind: logged, not thrown
    go.SendMessage("nobody");
    go.SendMessage("nobody", {}, SendMessageOptions::DontRequireReceiver);
    // One error comes from the failing handler and one from the first "nobody"; the last call says
    // that no receiver is needed and stays silent.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("SendMessage 'nobody' has no receiver on 'GameManager'"));
}

TEST_F(GameObjectTest, LayersByNameAndIndex) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    // A name that no layer bears gives -1, until SetLayerName assigns it below.
    EXPECT_EQ(LayerMask::NameToLayer("riversurface"), -1);
    LayerMask::SetLayerName(8, "riversurface");
    EXPECT_EQ(LayerMask::NameToLayer("riversurface"), 8);
    EXPECT_EQ(LayerMask::LayerToName(8), "riversurface");
    // Each known name sets the bit of its index and an unknown one adds nothing: layers 0 and 8
    // give 1 + 256 = 257.
    EXPECT_EQ(LayerMask::GetMask("Default", "riversurface", "unknown"), 1 | (1 << 8));
    auto &go = GameObject::Create("x");
    LogCapture log;
    // Layer numbers index the bits of a 32-bit mask, so 32 is just past the end; the call is
    // refused and the old layer 0 stays.
    go.SetLayer(32);
    EXPECT_EQ(go.layer(), 0);
    go.SetLayer(8);
    EXPECT_EQ(go.layer(), 8);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
}

struct LayoutTransform : Transform {
    int extra = 7;
};

TEST_F(GameObjectTest, TransformSubclassReplacesThePlainOneInPlace) {
    auto &parent = GameObject::Create("parent");
    GameObject::Create("first", &parent.transform());
    auto &go = GameObject::Create("panel", &parent.transform());
    GameObject::Create("last", &parent.transform());
    auto &child = GameObject::Create("child", &go.transform());
    go.transform().SetLocalPosition({1, 2, 3});
    // Adding a subclass of Transform swaps the object's transform instead of adding a second one.
    // Parent, place among siblings, children and local position carry over. A reference to the
    // earlier transform no longer names the one in use.
    auto &rect = go.AddComponent<LayoutTransform>();
    EXPECT_EQ(&go.transform(), &rect);
    EXPECT_EQ(go.GetComponent<LayoutTransform>(), &rect);
    // The transform stays at the front of the component list even though the new one was added
    // later.
    EXPECT_EQ(go.GetAllComponents().front(), &rect);
    EXPECT_EQ(rect.parent(), &parent.transform());
    // The panel was made between "first" and "last", so its index stays 1 rather than moving to
    // the end.
    EXPECT_EQ(rect.GetSiblingIndex(), 1);
    EXPECT_EQ(child.transform().parent(), &rect);
    EXPECT_EQ(rect.localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(parent.transform().Find("panel/child"), &child.transform());
}

TEST_F(GameObjectTest, DestroyingTheTransformIsRefused) {
    auto &go = GameObject::Create("x");
    LogCapture log;
    Object::Destroy(&go.transform());
    // Destroy is deferred, so a frame must pass before the check can show that the object
    // survived.
    Frame();
    EXPECT_FALSE(go.IsDestroyed());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

} // namespace
