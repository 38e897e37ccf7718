#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class WidgetTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Canvas::SetScreenSize({1280, 720});
        GameObject &go = GameObject::Create("UICanvas");
        go.AddComponent<RectTransform>();
        canvas = &go.AddComponent<Canvas>();
        canvas->Refresh();
    }

    GameObject &Child(const char *name, GameObject &parent) {
        GameObject &go = GameObject::Create(name, &parent.transform());
        go.AddComponent<RectTransform>();
        return go;
    }

    Canvas *canvas = nullptr;
};

TEST_F(WidgetTest, CanvasGroupsMultiplyDownTheTree) {
    GameObject &panel = Child("Panel", canvas->gameObject());
    GameObject &row = Child("Row", panel);
    GameObject &label = Child("Label", row);
    auto &outer = panel.AddComponent<CanvasGroup>();
    auto &inner = row.AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    inner.alpha = 0.5f;
    auto &text = label.AddComponent<Text>();
    text.color = Color(1, 1, 1, 0.8f);
    EXPECT_FLOAT_EQ(text.EffectiveColor().a, 0.2f);
    EXPECT_TRUE(CanvasGroup::InteractableFor(label));
    outer.interactable = false;
    outer.blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::InteractableFor(label));
    EXPECT_FALSE(CanvasGroup::BlocksRaycastsFor(label));
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsFor(canvas->gameObject()));
    // A group that ignores its parents cuts the chain.
    inner.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(label), 0.5f);
    EXPECT_TRUE(CanvasGroup::InteractableFor(label));
    EXPECT_EQ(text.canvas(), canvas);
}

TEST_F(WidgetTest, TextLaysOutInItsRectAndFollowsResizes) {
    GameObject &label = Child("Label", canvas->gameObject());
    auto &text = label.AddComponent<Text>();
    text.rectTransform().SetSizeDelta({300, 200});
    text.fontSize = 24;
    text.alignment = TextAnchor::MiddleCenter;
    text.SetText("你好世界");
    const TextBlock &block = text.Layout();
    ASSERT_EQ(block.lines.size(), 1u);
    EXPECT_NEAR(block.lines[0].x, (300 - block.lines[0].width) / 2, 0.01f);
    EXPECT_NEAR(block.lines[0].width, 96, 2);
    const float oneLineWidth = block.width;

    // Narrowing the rect wraps the line; the preferred height grows with it.
    const float oneLine = text.preferredHeight();
    text.rectTransform().SetSizeDelta({50, 200});
    EXPECT_EQ(text.Layout().lines.size(), 2u);
    EXPECT_NEAR(text.preferredHeight(), 2 * oneLine, 0.01f);
    EXPECT_NEAR(text.preferredWidth(), oneLineWidth, 0.01f);

    text.SetText("");
    EXPECT_EQ(text.Layout().lines.size(), 1u);
    EXPECT_EQ(text.Layout().width, 0);
}

} // namespace
} // namespace engine
