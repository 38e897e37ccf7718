/*
 * Loads each ground animal's template, makes a copy and checks that it carries one health bar of
 * the expected build: a canvas whose first child is the background image, and a horizontally
 * filled image that follows the health share.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/stage/MyBloodUI.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class HealthBarTemplateTest : public testsupport::GameFixture {};

TEST_F(HealthBarTemplateTest, EveryAnimalsBarHasABackgroundAndAHorizontalFill) {
    for (const char *animal : {"Bear", "Boar", "Deer", "Fox", "Moose", "Rabbit", "Wolf"}) {
        const std::string path = std::string("EnemyPrefab/My/GroundAnimal/") + animal + "_fixed";
        auto templ = engine::Resources::Load<engine::GameObject>(path);
        ASSERT_TRUE(templ) << path;
        engine::GameObject &copy = engine::Instantiate(*templ);
        // One frame lets the copy's components start before the bar is inspected.
        engine::Engine::StepFrame(0.02);
        auto bars = copy.GetComponentsInChildren<MyBloodUI>(true);
        ASSERT_EQ(bars.size(), 1u) << animal;
        MyBloodUI &bar = *bars[0];
        ASSERT_NE(bar.gameObject().GetComponent<engine::Canvas>(), nullptr) << animal;
        ASSERT_GT(bar.transform().childCount(), 0) << animal;
        // The background is looked up by position, so it must stay the first child of the bar.
        auto *background = bar.transform().GetChild(0).GetComponent<engine::Image>();
        ASSERT_NE(background, nullptr) << animal;
        EXPECT_FLOAT_EQ(background->color.a, MyBloodUI::kBackgroundAlpha) << animal;
        ASSERT_TRUE(bar.HealthBar) << animal;
        EXPECT_EQ(bar.HealthBar->type, engine::Image::Type::Filled) << animal;
        EXPECT_EQ(bar.HealthBar->fillMethod, engine::Image::FillMethod::Horizontal) << animal;
        EXPECT_EQ(bar.HealthBar->color, MyBloodUI::kFillColor) << animal;
        // A quarter of full health must give a fill of 0.25, so the share is passed on unscaled.
        bar.SetBlood(0.25f);
        EXPECT_FLOAT_EQ(bar.HealthBar->fillAmount(), 0.25f) << animal;
        // Each pass destroys its own copy, so the animals do not pile up across the loop.
        engine::Object::Destroy(&copy);
    }
}

} // namespace
} // namespace game
