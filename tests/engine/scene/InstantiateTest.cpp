/*
 * Loads object templates from JSON files and checks the copies Instantiate makes of templates and
 * of live objects. A template is kept outside every scene, and its components are not awoken. A
 * copy is built as a whole tree first, with references inside the tree redirected to the copy, and
 * is then placed and awoken. The test components log their Awake and OnEnable in a list shared
 * through Calls(), which lets the cases check the order. Each case starts from a fresh world and
 * takes it down afterwards.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Quat.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"

using namespace engine;
using namespace scenetest;

namespace {

class InstantiateTest : public testing::Test {
  protected:
    void SetUp() override { SetUpWorld(); }
    void TearDown() override { TearDownWorld(); }
};

// Compares each axis within 0.0001, since positions that went through a parent's rotation carry
// rounding errors.
void ExpectNear(const Vector3 &a, const Vector3 &b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST_F(InstantiateTest, TemplateLoadsEveryFieldKindAndStaysOutOfTheScene) {
    Ref<GameObject> panel = Resources::Load<GameObject>("Prefabs/UI/Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/UI/Panel"), panel); // cached
    auto *probe = panel->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 5);
    // 2.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(probe->weight, 2.5);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->offset, Vector3(1, 0, -1));
    // Measures the angle between the rotations, because a quaternion and its negative mean the
    // same turn and rounding shifts the components.
    EXPECT_LT(Quat::Angle(probe->turn, Quat::Euler(0, 45, 0)), 0.01f);
    EXPECT_EQ(probe->tint, Color::FromBytes(255, 0, 0, 128));
    EXPECT_EQ(probe->mood, Mood::Angry);
    EXPECT_EQ(probe->area, (Rect{0, 0, 10, 5}));
    EXPECT_EQ(probe->words, (std::vector<std::string>{"a", "中文"}));
    EXPECT_EQ(probe->stats.hp, 3);
    EXPECT_EQ(probe->stats.weights, (std::vector<float>{0.5f, 1.0f}));
    ASSERT_TRUE(probe->text);
    EXPECT_EQ(probe->text->text(), "hello");
    EXPECT_EQ(panel->tag(), "Respawn");
    EXPECT_EQ(panel->layer(), LayerMask::NameToLayer("UI"));

    // A template is no part of any scene: never awoken, never found.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(GameObject::Find("Panel"), nullptr);
    EXPECT_TRUE(GameObject::FindObjectsOfType<Probe>().empty());
}

TEST_F(InstantiateTest, CopiesAreNamedCloneAndPointInsideTheirOwnTree) {
    Ref<GameObject> panel = Resources::Load<GameObject>("Prefabs/UI/Panel");
    ASSERT_TRUE(panel);
    GameObject &outside = GameObject::Create("Outside");
    // Load hands out the shared cached template, so this changes the template itself and not a
    // private copy.
    panel->GetComponent<Probe>()->prefab = Ref<GameObject>(outside); // a reference out of the tree

    GameObject &copy = Instantiate(*panel);
    EXPECT_EQ(copy.name(), "Panel(Clone)");
    EXPECT_EQ(copy.transform().parent(), nullptr);
    EXPECT_EQ(&copy.scene(), &SceneManager::GetActiveScene());
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject &button = copy.transform().GetChild(0).gameObject();
    EXPECT_EQ(button.name(), "Button"); // only the root is renamed

    auto *probe = copy.GetComponent<Probe>();
    auto *fast = button.GetComponent<FastProbe>();
    ASSERT_TRUE(probe && fast);
    // The template's field points at the template's own button; in the copy it must point at the
    // copy's.
    EXPECT_EQ(probe->target.Get(), &button);
    // The two probes refer to each other, so one of the references has to lead to a component
    // copied later than its holder.
    EXPECT_EQ(probe->buddy.Get(), fast);
    EXPECT_EQ(fast->buddy.Get(), probe);
    EXPECT_EQ(fast->speed, 4.0f);
    EXPECT_EQ(probe->anchor.Get(), button.transform().Find("Tip"));
    ASSERT_EQ(probe->group.size(), 3u);
    EXPECT_EQ(probe->group[0].Get(), &copy);
    EXPECT_EQ(probe->group[1].Get(), &button);
    // An empty entry keeps its place in the list.
    EXPECT_FALSE(probe->group[2]);
    // The target lies outside the copied tree, so the reference is kept as it is.
    EXPECT_EQ(probe->prefab.Get(), &outside);
    EXPECT_NE(copy.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(copy.tag(), "Respawn");
    EXPECT_FALSE(button.transform().Find("Tip")->gameObject().activeSelf());

    // The whole tree existed before the first Awake; Awake and OnEnable of the copy only.
    EXPECT_EQ(probe->seenInAwake, "Button with probe");
    // A parent comes before its child, and each object gets both calls before the next one starts.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"panel Awake", "panel OnEnable", "button Awake", "button OnEnable"}));

    // Copying a copy copies from the live object the same way.
    GameObject &again = Instantiate(copy);
    // The suffix is added to the name the source has now, so it builds up.
    EXPECT_EQ(again.name(), "Panel(Clone)(Clone)");
    EXPECT_EQ(again.GetComponent<Probe>()->target.Get(), &again.transform().GetChild(0).gameObject());
}

TEST_F(InstantiateTest, PlacementFormsKeepLocalPlacementOrSetTheWorldPose) {
    Ref<GameObject> panel = Resources::Load<GameObject>("Prefabs/UI/Panel");
    ASSERT_TRUE(panel);
    GameObject &holder = GameObject::Create("Holder");
    holder.transform().SetPosition({10, 0, 0});
    holder.transform().SetRotation(Quat::Euler(0, 180, 0));

    GameObject &plain = Instantiate(*panel);
    // Without a parent, the local placement stored in the template is also the world position.
    ExpectNear(plain.transform().position(), {1, 2, 3});
    ExpectNear(plain.transform().localScale(), {2, 2, 2});

    GameObject &under = Instantiate(*panel, &holder.transform());
    EXPECT_EQ(under.transform().parent(), &holder.transform());
    ExpectNear(under.transform().localPosition(), {1, 2, 3});
    // The holder's half turn about y takes (1, 2, 3) to (-1, 2, -3), and its position adds 10 to
    // x, which gives (9, 2, -3).
    ExpectNear(under.transform().position(), {9, 2, -3});
    // The local turn stays 90 degrees; the holder's 180 degrees show only in the world rotation.
    EXPECT_LT(Quat::Angle(under.transform().localRotation(), Quat::Euler(0, 90, 0)), 0.01f);

    GameObject &posed = Instantiate(*panel, Vector3(5, 6, 7), Quat::Euler(0, 30, 0));
    ExpectNear(posed.transform().position(), {5, 6, 7});
    EXPECT_EQ(posed.transform().parent(), nullptr);

    // With both a pose and a parent, the pose is meant in world space. To stand at (5, 6, 7) under
    // this holder, the local position has to become (5, 6, -7).
    GameObject &posedUnder = Instantiate(*panel, Vector3(5, 6, 7), Quat::Euler(0, 30, 0), &holder.transform());
    EXPECT_EQ(posedUnder.transform().parent(), &holder.transform());
    ExpectNear(posedUnder.transform().position(), {5, 6, 7});
    EXPECT_LT(Quat::Angle(posedUnder.transform().rotation(), Quat::Euler(0, 30, 0)), 0.01f);

    // A copy of a component gives the matching component of the copy.
    Probe &probe = Instantiate(*panel->GetComponent<Probe>(), &holder.transform());
    EXPECT_EQ(probe.gameObject().name(), "Panel(Clone)");
    EXPECT_EQ(probe.label, "panel");
}

TEST_F(InstantiateTest, InactiveTemplateGivesAnInactiveCopyThatAwakesOnActivation) {
    Ref<GameObject> hidden = Resources::Load<GameObject>("Prefabs/UI/Hidden");
    ASSERT_TRUE(hidden);
    GameObject &copy = Instantiate(*hidden);
    EXPECT_FALSE(copy.activeSelf());
    // Making the copy calls nothing while it is inactive; activating it below wakes the parent and
    // then the inner object.
    EXPECT_TRUE(Calls().empty());
    copy.SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"hidden Awake", "hidden OnEnable", "inner Awake", "inner OnEnable"}));
}

TEST_F(InstantiateTest, CopyUnderItsOwnOriginalDoesNotCopyItself) {
    GameObject &root = GameObject::Create("Root");
    GameObject::Create("Child", &root.transform());
    // The new parent is part of the tree being copied. If the copy were attached while the
    // children were still being walked, the walk would meet the copy itself and go on without end.
    GameObject &copy = Instantiate(root, &root.transform().GetChild(0));
    EXPECT_EQ(copy.transform().childCount(), 1);
    // Child gained just the copy.
    EXPECT_EQ(root.transform().GetChild(0).childCount(), 1);
}

TEST_F(InstantiateTest, BrokenAndSelfUsingTemplatesGiveNoneWithAnErrorNamingTheFile) {
    LogCapture log;
    // The template's Probe names the same template in its `prefab` field, so following it would
    // never finish. The load has to notice this and give up with one error.
    EXPECT_FALSE(Resources::Load<GameObject>("Prefabs/UI/Loop"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << testing::PrintToString(log.AllTexts());
    EXPECT_TRUE(log.ContainsPart("Prefabs/UI/Loop.json"));
    EXPECT_TRUE(log.ContainsPart(
        "object \"Loop\", component Probe, field \"prefab\": the template \"Prefabs/UI/Loop\" uses itself"));
    EXPECT_FALSE(Resources::Load<GameObject>("Prefabs/UI/Missing"));
    EXPECT_TRUE(log.Contains("Resources.Load: no GameObject at \"Prefabs/UI/Missing\""));
    // TemplateHolder is the parent under which templates are kept, so a failed load must leave no
    // child there.
    EXPECT_EQ(SceneFile::TemplateHolder().transform().childCount(), 0); // nothing half-built stays behind
}

namespace {
/// A component type nobody registered.
class Unlisted : public Component {};
} // namespace

TEST_F(InstantiateTest, UnregisteredComponentsAreLeftOutWithAnError) {
    LogCapture log;
    GameObject &live = GameObject::Create("Live");
    // An ordinary AddComponent works without registration; only copying needs the registered type.
    live.AddComponent<Unlisted>();
    live.AddComponent<Marker>();
    GameObject &copy = Instantiate(live);
    EXPECT_EQ(copy.GetComponent<Unlisted>(), nullptr);
    EXPECT_NE(copy.GetComponent<Marker>(), nullptr);
    // Comparing the full list also shows that the registered Marker caused no error.
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        std::vector<std::string>{
            "Instantiate: 'Live' has a Unlisted, which is not a registered component type; the copy goes without it"});
}
