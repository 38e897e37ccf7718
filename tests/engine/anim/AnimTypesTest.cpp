/*
 * Checks that animator controllers load as resources and that an Animator can be set up through
 * its declared fields. The fixture points the resource root at the test content, so paths such as
 * "Anim/deer" resolve there, and resets the shared state afterwards. The tests cover a good
 * controller, a broken one, and an Animator filled in by a field visitor while its object is still
 * inactive.
 */
#include "engine/anim/AnimTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct AnimTypesTest : testsupport::EngineFixture {
    std::filesystem::path oldRoot;
    void SetUp() override {
        EngineFixture::SetUp();
        oldRoot = Resources::Root();
        Resources::SetRoot(WILDSHOT_TEST_DIR "/fixtures/content");
    }
    // The resource root and the controller loader are static and would carry over into later
    // tests.
    void TearDown() override {
        EngineFixture::TearDown();
        Resources::SetRoot(oldRoot);
        Animator::SetControllerLoader(nullptr);
    }
};

} // namespace

TEST_F(AnimTypesTest, ControllerResourceFindsItsClipsBesideIt) {
    auto c = Resources::Load<AnimatorController>("Anim/deer");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->FindClip("walk"));
    EXPECT_FLOAT_EQ(c->FindClip("walk")->length, 1.25f);
    EXPECT_FLOAT_EQ(c->FindClip("idle")->length, 3);
    EXPECT_EQ(Resources::Load<AnimatorController>("Anim/deer"), c); // cached
}

TEST_F(AnimTypesTest, BrokenControllerIsOneLoggedLineAndNoAsset) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/broken"));
    EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/broken"));
    // Two failed loads leave a single error, so a repeated request must not log again.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsPart("broken.controller.json: layers[0] ('Base Layer').states[0].transitions[0].to: no "
                                 "state named 'b'"));
}

// Stands in for the scene reader: sets the declared fields by name.
struct FieldSetter {
    std::vector<std::string> names;
    // The field's type picks the value; a field of another type only has its name recorded.
    template <class V> void operator()(const char *name, V &value) {
        names.push_back(name);
        if constexpr (std::is_same_v<V, std::shared_ptr<AnimatorController>>)
            value = Resources::Load<AnimatorController>("Anim/deer");
        else if constexpr (std::is_same_v<V, float>)
            value = 2;
        else if constexpr (std::is_same_v<V, bool>)
            value = true;
    }
};

TEST_F(AnimTypesTest, RegisteredAnimatorTakesItsControllerFromItsFields) {
    ASSERT_NE(ComponentRegistry::Find("Animator"), nullptr);
    GameObject &deer = GameObject::Create("Deer");
    deer.SetActive(false); // fields first, Awake at activation, as scene files do
    auto &anim = deer.AddComponent<Animator>();
    FieldSetter setter;
    anim.Fields(setter);
    // The vector comparison checks order as well as spelling, so reordering the declared fields
    // fails here too.
    EXPECT_EQ(setter.names, (std::vector<std::string>{"controller", "applyTracks", "keepStateOnDisable", "speed"}));
    deer.SetActive(true);
    EXPECT_FLOAT_EQ(anim.speed(), 2);
    // No update has run yet: activation alone must put the controller into its starting state.
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.idel"));
    EXPECT_TRUE(anim.SetControllerPath("Anim/deer"));
}
