/*
 * Drives a CombatTextOverlay frame by frame and checks how its numbers rise, fade and expire, how
 * many it keeps, and how Instance() follows the component's creation and destruction.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/CombatTextOverlay.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class CombatTextOverlayTest : public testsupport::EngineFixture {};

TEST_F(CombatTextOverlayTest, NumbersRiseFadeAndGo) {
    EXPECT_EQ(CombatTextOverlay::Instance(), nullptr);
    GameObject &go = GameObject::Create("CombatText");
    CombatTextOverlay &overlay = go.AddComponent<CombatTextOverlay>();
    ASSERT_EQ(CombatTextOverlay::Instance(), &overlay);

    overlay.ShowNumber({1, 2, 3}, 40, true);
    overlay.ShowNumber({0, 0, 0}, 20, false);
    ASSERT_EQ(overlay.texts().size(), 2u);
    EXPECT_EQ(overlay.texts()[0].text, "40");
    EXPECT_EQ(overlay.texts()[0].scale, 1.5f);
    EXPECT_EQ(overlay.texts()[1].scale, 1.0f);

    Engine::StepFrames(25, 0.02); // half its life: risen halfway, not yet fading
    const CombatText &t = overlay.texts()[0];
    EXPECT_NEAR(t.position.y, 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(t.alpha, 1.0f);
    // 37 frames make 0.74 s. The fade runs over the second half of a one-second life, leaving (1 -
    // 0.74) / 0.5 = 0.52.
    Engine::StepFrames(12, 0.02);
    EXPECT_NEAR(overlay.texts()[0].alpha, 0.52f, 0.01f);
    // The total is now 51 frames, or 1.02 s, just past the end of life.
    Engine::StepFrames(14, 0.02);
    EXPECT_TRUE(overlay.texts().empty());
}

TEST_F(CombatTextOverlayTest, OldestGoFirstPastTheCapAndTheInstanceClearsOnDestroy) {
    GameObject &go = GameObject::Create("CombatText");
    CombatTextOverlay &overlay = go.AddComponent<CombatTextOverlay>();
    overlay.maxTexts = 3;
    // Five numbers against a cap of three leave 3, 4 and 5, so the front entry reads "3".
    for (int n = 1; n <= 5; ++n) {
        overlay.ShowNumber({0, 0, 0}, n, false);
    }
    ASSERT_EQ(overlay.texts().size(), 3u);
    EXPECT_EQ(overlay.texts().front().text, "3");

    Object::DestroyImmediate(&go);
    EXPECT_EQ(CombatTextOverlay::Instance(), nullptr);
}

} // namespace
