/*
 * Checks how UI widgets depend on what lies above them in the object tree: a text's alpha and
 * input state come from the canvas groups over it, its canvas from its ancestors, and its line
 * breaks from its own rect. The fixture builds one canvas on a 1280 by 720 screen, and the tests
 * hang child objects with rect transforms beneath it. Changes are made straight on the components
 * and the next query must already show them, with no frame run in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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
        // The size is set before the canvas is created, so it is in place when Refresh runs.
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

    // Valid only while its game object lives; the tests deactivate this canvas but do not destroy
    // it.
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
    // The text's own 0.8, times 0.5 from Row, times 0.5 from Panel, gives 0.2.
    EXPECT_FLOAT_EQ(text.EffectiveColor().a, 0.2f);
    EXPECT_TRUE(CanvasGroup::InteractableFor(label));
    outer.interactable = false;
    outer.blocksRaycasts = false;
    // One refusal in the chain is enough: Row's group still allows input, but Panel's above it
    // does not.
    EXPECT_FALSE(CanvasGroup::InteractableFor(label));
    EXPECT_FALSE(CanvasGroup::BlocksRaycastsFor(label));
    // The canvas object sits above Panel, so Panel's group has no say over it; groups act
    // downwards only.
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsFor(canvas->gameObject()));
    // A group that ignores its parents cuts the chain.
    inner.ignoreParentGroups = true;
    // Panel's 0.5 and its flags drop out, leaving Row's 0.5. AlphaFor covers the groups alone, so
    // the text's own 0.8 is not part of this number.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(label), 0.5f);
    EXPECT_TRUE(CanvasGroup::InteractableFor(label));
    EXPECT_EQ(text.canvas(), canvas);
}

// The links a graphic and the canvases keep (its canvas, its groups' chain, the active canvases in draw order) are
// asked for once, then the tree changes under them; each answer must follow at once.
TEST_F(WidgetTest, CachedLinksFollowReParentingEnablingAddingAndDestroying) {
    GameObject &panel = Child("Panel", canvas->gameObject());
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject &row = Child("Row", panel);
    GameObject &label = Child("Label", row);
    auto &text = label.AddComponent<Text>();
    GameObject &topObject = GameObject::Create("Top");
    topObject.AddComponent<RectTransform>();
    Canvas *top = &topObject.AddComponent<Canvas>();
    // The list runs from low to high sorting order, so 5 places this canvas after the fixture's
    // one.
    top->sortingOrder = 5;
    GameObject &faded = Child("Faded", topObject);
    faded.AddComponent<CanvasGroup>().alpha = 0.25f;
    // This pointer and the next are filled in by later steps; the lambdas capture them by
    // reference and so read them at the time of the call.
    CanvasGroup *labelGroup = nullptr;
    Canvas *fadedCanvas = nullptr;

    // One step of a running sequence: change acts on the tree left by the steps before it, so the
    // cases cannot be reordered or run alone. nearest and active are functions because a canvas
    // they name may not exist until change has run.
    struct Case {
        const char *what;
        std::function<void()> change;
        float alpha;
        std::function<Canvas *()> nearest;
        std::function<std::vector<Canvas *>()> active;
    };
    auto none = [] { return static_cast<Canvas *>(nullptr); };
    const std::vector<Case> cases = {
        {"as built", [] {}, 0.5f, [&] { return canvas; },
         [&] {
             return std::vector<Canvas *>{canvas, top};
         }},
        {"re-parent the row under the faded panel", [&] { row.transform().SetParent(&faded.transform()); }, 0.25f,
         [&] { return top; },
         [&] {
             return std::vector<Canvas *>{canvas, top};
         }},
        {"add a group on the label", [&] { (labelGroup = &label.AddComponent<CanvasGroup>())->alpha = 0.5f; }, 0.125f,
         [&] { return top; },
         [&] {
             // The label's group joins the chain: 0.5 times Faded's 0.25 is 0.125.
             return std::vector<Canvas *>{canvas, top};
         }},
        {"the label's group ignores its parents", [&] { labelGroup->ignoreParentGroups = true; }, 0.5f,
         [&] { return top; },
         [&] {
             return std::vector<Canvas *>{canvas, top};
         }},
        {"destroy that group", [&] { Object::DestroyImmediate(labelGroup); }, 0.25f, [&] { return top; },
         [&] {
             return std::vector<Canvas *>{canvas, top};
         }},
        {"disable the top canvas", [&] { top->SetEnabled(false); }, 0.25f, [&] { return top; },
         [&] { return std::vector<Canvas *>{canvas}; }},
        {"enable it with a lower sorting order",
         [&] {
             // The order changes after enabling, so a place in the list fixed at the moment of
             // enabling would be out of date.
             top->SetEnabled(true);
             top->sortingOrder = -1;
         },
         0.25f, [&] { return top; },
         [&] {
             return std::vector<Canvas *>{top, canvas};
         }},
        {"deactivate the first canvas's object", [&] { canvas->gameObject().SetActive(false); }, 0.25f,
         [&] { return top; }, [&] { return std::vector<Canvas *>{top}; }},
        {"destroy the top canvas", [&] { Object::DestroyImmediate(top); }, 0.25f, none,
         [] { return std::vector<Canvas *>{}; }},
        {"add a canvas on the faded panel", [&] { fadedCanvas = &faded.AddComponent<Canvas>(); }, 0.25f,
         [&] { return fadedCanvas; }, [&] { return std::vector<Canvas *>{fadedCanvas}; }},
        {"move the row back and activate the first canvas",
         [&] {
             // Row has to leave Faded here, because the last case destroys Faded and would take
             // the label and its text with it.
             row.transform().SetParent(&panel.transform());
             canvas->gameObject().SetActive(true);
         },
         0.5f, [&] { return canvas; },
         [&] {
             return std::vector<Canvas *>{canvas, fadedCanvas};
         }},
        {"destroy the faded panel with its canvas", [&] { Object::DestroyImmediate(&faded); }, 0.5f,
         [&] { return canvas; }, [&] { return std::vector<Canvas *>{canvas}; }},
    };
    for (const Case &c : cases) {
        c.change();
        EXPECT_FLOAT_EQ(text.EffectiveColor().a, c.alpha) << c.what;
        EXPECT_FLOAT_EQ(text.EffectiveColor().a, CanvasGroup::AlphaFor(label)) << c.what;
        // A disabled canvas still counts as the nearest one: with top switched off the text keeps
        // answering top, while the active list drops it.
        EXPECT_EQ(text.canvas(), c.nearest()) << c.what;
        EXPECT_EQ(Canvas::ActiveCanvases(), c.active()) << c.what;
    }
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
    // Centred text starts at half the free width, here about (300 - 96) / 2 = 102.
    EXPECT_NEAR(block.lines[0].x, (300 - block.lines[0].width) / 2, 0.01f);
    // Four full-width characters at size 24 take about 4 * 24 = 96.
    EXPECT_NEAR(block.lines[0].width, 96, 2);
    // Copied now, because block is a reference and may change with the next Layout call.
    const float oneLineWidth = block.width;

    // Narrowing the rect wraps the line; the preferred height grows with it.
    const float oneLine = text.preferredHeight();
    text.rectTransform().SetSizeDelta({50, 200});
    // Two characters need about 48 of the 50 units and a third would need 72, so the four split
    // two and two.
    EXPECT_EQ(text.Layout().lines.size(), 2u);
    EXPECT_NEAR(text.preferredHeight(), 2 * oneLine, 0.01f);
    // The preferred width ignores the rect and stays at the width of the unwrapped line.
    EXPECT_NEAR(text.preferredWidth(), oneLineWidth, 0.01f);

    text.SetText("");
    // Empty text still lays out as one line, of zero width.
    EXPECT_EQ(text.Layout().lines.size(), 1u);
    EXPECT_EQ(text.Layout().width, 0);
}

} // namespace
} // namespace engine
