#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

void ExpectNear(const Vector2 &actual, const Vector2 &expected, const char *what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

class RectTransformTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Canvas::SetScreenSize({1280, 720});
    }

    static RectTransform &Element(const char *name, Transform *parent) {
        GameObject &go = GameObject::Create(name, parent);
        return go.AddComponent<RectTransform>();
    }
    static Canvas &MakeCanvas(Vector2 reference, float match) {
        GameObject &go = GameObject::Create("UICanvas");
        go.AddComponent<RectTransform>();
        auto &scaler = go.AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = reference;
        scaler.matchWidthOrHeight = match;
        auto &canvas = go.AddComponent<Canvas>();
        canvas.Refresh();
        return canvas;
    }
};

TEST_F(RectTransformTest, ScalerFactorFollowsTheMatchedSide) {
    struct Case {
        CanvasScaler::ScaleMode mode;
        float match;
        Vector2 screen;
        float factor;
    };
    const Case cases[] = {
        {CanvasScaler::ScaleMode::ConstantPixelSize, 0, {3000, 100}, 1},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, 0, {1280, 720}, 1280.0f / 1920},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, 1, {1280, 540}, 0.5f},
        // Twice as wide and half as high as the reference: the blend of both sides is 1.
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.5f, {3840, 540}, 1},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.5f, {0, 540}, 1},
    };
    for (const Case &c : cases) {
        CanvasScaler scaler;
        scaler.uiScaleMode = c.mode;
        scaler.referenceResolution = {1920, 1080};
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(RectTransformTest, AnchorsAndPivotsHoldAcrossScreenSizes) {
    Canvas &canvas = MakeCanvas({1920, 1080}, 1);
    RectTransform &root = canvas.rectTransform();
    // A button pinned 10 units in from the top-right corner.
    RectTransform &corner = Element("Corner", &root);
    corner.SetAnchorMin({1, 1});
    corner.SetAnchorMax({1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({100, 50});
    corner.SetAnchoredPosition({-10, -10});
    // A panel stretched over the canvas with a 20-unit margin.
    RectTransform &panel = Element("Panel", &root);
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    panel.SetOffsetMin({20, 20});
    panel.SetOffsetMax({-20, -20});
    // Centred inside the panel, half its width.
    RectTransform &inner = Element("Inner", &panel);
    inner.SetAnchorMin({0.25f, 0.5f});
    inner.SetAnchorMax({0.75f, 0.5f});
    inner.SetSizeDelta({0, 30});

    const Vector2 screens[] = {{1920, 1080}, {1280, 720}, {2400, 1080}};
    for (const Vector2 &screen : screens) {
        Canvas::SetScreenSize(screen);
        const float f = screen.y / 1080; // matches the height
        EXPECT_NEAR(canvas.scaleFactor(), f, 1e-4f);
        ExpectNear(Vector2(root.rect().width, root.rect().height), screen / f, "canvas size");

        const auto c = corner.GetWorldCorners();
        ExpectNear(Vector2(c[2]), screen - Vector2(10 * f), "corner's upper-right");
        ExpectNear(Vector2(c[0]), screen - Vector2(110, 60) * f, "corner's lower-left");
        EXPECT_EQ(corner.anchoredPosition(), Vector2(-10, -10));

        const auto p = panel.GetWorldCorners();
        ExpectNear(Vector2(p[0]), Vector2(20 * f), "panel's lower-left");
        ExpectNear(Vector2(p[2]), screen - Vector2(20 * f), "panel's upper-right");

        const auto i = inner.GetWorldCorners();
        const float panelWidth = screen.x - 40 * f;
        EXPECT_NEAR(i[2].x - i[0].x, panelWidth / 2, 0.01f);
        EXPECT_NEAR(i[2].y - i[0].y, 30 * f, 0.01f);
        ExpectNear((Vector2(i[0]) + Vector2(i[2])) * 0.5f, screen * 0.5f, "inner centre");
    }
}

TEST_F(RectTransformTest, OffsetsAndDirectMovesStayConsistent) {
    Canvas &canvas = MakeCanvas({1280, 720}, 0);
    RectTransform &panel = Element("Panel", &canvas.rectTransform());
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    panel.SetPivot({0, 1});
    panel.SetOffsetMin({10, 20});
    panel.SetOffsetMax({-30, -40});
    EXPECT_EQ(panel.rect().width, 1280 - 40);
    EXPECT_EQ(panel.rect().height, 720 - 60);
    ExpectNear(panel.offsetMin(), {10, 20}, "offsetMin");
    ExpectNear(panel.offsetMax(), {-30, -40}, "offsetMax");
    ExpectNear(panel.sizeDelta(), {-40, -60}, "sizeDelta");

    // Moving the transform itself shifts the anchored position by the same amount.
    panel.SetLocalPosition(panel.localPosition() + Vector3(5, -5, 7));
    ExpectNear(panel.anchoredPosition(), Vector2(10, -40) + Vector2(5, -5), "after a direct move");
    EXPECT_EQ(panel.anchoredPosition3D().z, 7);

    // Growing the parent keeps the anchored position and the margins.
    RectTransform &child = Element("Child", &panel);
    child.SetAnchorMin({1, 0});
    child.SetAnchorMax({1, 0});
    child.SetAnchoredPosition({-15, 15});
    panel.SetOffsetMax({-10, -40});
    ExpectNear(child.anchoredPosition(), {-15, 15}, "child anchored");
    ExpectNear(Vector2(child.localPosition()), Vector2(panel.rect().xMax() - 15, panel.rect().yMin() + 15),
               "child follows the right edge");

    child.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 64);
    EXPECT_EQ(child.rect().width, 64);
}

TEST_F(RectTransformTest, RotatedAndScaledElementsHitInTheirOwnPlane) {
    Canvas &canvas = MakeCanvas({1280, 720}, 0);
    RectTransform &box = Element("Box", &canvas.rectTransform());
    box.SetSizeDelta({100, 20});
    box.SetLocalEulerAngles({0, 0, 90});
    box.SetLocalScale({2, 1, 1});
    // Turned a quarter and stretched along its own x: 200 high, 20 wide, centred on the screen.
    EXPECT_TRUE(box.ContainsWorldPoint({640, 380}));
    EXPECT_TRUE(box.ContainsWorldPoint({645, 360 + 95}));
    EXPECT_FALSE(box.ContainsWorldPoint({640 + 30, 360}));
    box.SetLocalScale({0, 0, 1});
    EXPECT_FALSE(box.ContainsWorldPoint({640, 360}));
}

// A template panel stretched over a stretched layer, with buttons anchored to its bottom edge, one of them inside
// a page: each button's place in the file must survive its parents being laid out while the copy is attached.
TEST_F(RectTransformTest, TemplateChildrenKeepTheirAnchoredPlaceAtEveryDepth) {
    const auto root = std::filesystem::temp_directory_path() / ("rect-template-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Prefabs");
    std::ofstream(root / "Prefabs" / "Panel.json") << R"({"name": "Panel", "components": [{"type": "RectTransform",
        "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
      "children": [
        {"name": "Btn", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 0],
          "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [100, 100], "anchoredPosition": [0, 30]}}]},
        {"name": "Page", "components": [{"type": "RectTransform",
          "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
         "children": [{"name": "Btn", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 0],
           "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [100, 100], "anchoredPosition": [0, 30]}}]}]}]})";
    const std::string previous = Resources::Root();
    Resources::SetRoot(root.string());
    Canvas &canvas = MakeCanvas({1080, 1920}, 0.5f);
    const char *layer = R"({"name": "bg", "components": [{"type": "RectTransform",
        "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
      "children": [{"name": "Panel", "template": "Prefabs/Panel"}]})";
    GameObject &bg = SceneFile::BuildTree(Json::parse(layer), "Scenes/Test.json", &canvas.transform());
    Engine::StepFrame(0.02);
    Resources::SetRoot(previous);
    std::filesystem::remove_all(root);
    // The canvas is 1920 x 1080 units at 2/3 of a pixel each on a 1280 x 720 screen.
    for (const char *path : {"Panel/Btn", "Panel/Page/Btn"}) {
        auto *button = dynamic_cast<RectTransform *>(bg.transform().Find(path));
        ASSERT_NE(button, nullptr) << path;
        ExpectNear(button->anchoredPosition(), {0, 30}, path);
        ExpectNear(Vector2(button->GetWorldCorners()[0]), {606.667f, 20}, path);
    }
}

TEST_F(RectTransformTest, ASizeChangeReachesEveryDepthAndASiblingMovesNothing) {
    // root 400 x 200; a stretched page with 10-unit margins; in it a stretched inner panel and a corner badge.
    RectTransform &root = Element("root", nullptr);
    root.SetSizeDelta({400, 200});
    RectTransform &page = Element("page", &root);
    page.SetAnchorMin({0, 0});
    page.SetAnchorMax({1, 1});
    page.SetSizeDelta({-20, -20});
    RectTransform &inner = Element("inner", &page);
    inner.SetAnchorMin({0, 0});
    inner.SetAnchorMax({1, 1});
    inner.SetSizeDelta({-20, -20});
    RectTransform &badge = Element("badge", &inner);
    badge.SetAnchorMin({1, 1});
    badge.SetAnchorMax({1, 1});
    badge.SetSizeDelta({10, 10});
    badge.SetAnchoredPosition({-5, -5});
    auto badgeCentre = [&] { return Vector2(badge.transform().position()); };
    ExpectNear(badgeCentre(), {175, 75}, "as built");
    // A sibling added or taken away beside any of them changes no rect.
    RectTransform &sibling = Element("sibling", &page);
    ExpectNear(badgeCentre(), {175, 75}, "a sibling added");
    sibling.transform().SetParent(&inner.transform(), false);
    ExpectNear(badgeCentre(), {175, 75}, "a sibling moved in beside the badge");
    GameObject::Destroy(&sibling.gameObject());
    Engine::StepFrame(0.02);
    ExpectNear(badgeCentre(), {175, 75}, "the sibling gone");
    // The root's size reaches the badge three levels down, and so does a margin changed halfway.
    root.SetSizeDelta({600, 300});
    ExpectNear(badgeCentre(), {275, 125}, "the root grown");
    page.SetSizeDelta({-40, -40});
    ExpectNear(badgeCentre(), {265, 115}, "the page's margins widened");
    ExpectNear(inner.rect().size(), {540, 240}, "the inner panel");
}

// An element's rect is worked out in its parent's: a new parent, a parent that becomes an interface element after the
// element was put under it, and no parent at all each give the rect of the parent it has now.
TEST_F(RectTransformTest, ARectFollowsWhicheverParentItHasNow) {
    GameObject &plain = GameObject::Create("plain");
    RectTransform &element = Element("element", &plain.transform());
    element.SetAnchorMin({0, 0});
    element.SetAnchorMax({1, 1});
    element.SetSizeDelta({-10, -10});
    ExpectNear(element.rect().size(), {-10, -10}, "under a plain transform");
    RectTransform &wide = plain.AddComponent<RectTransform>();
    wide.SetSizeDelta({300, 100});
    ExpectNear(element.rect().size(), {290, 90}, "the parent became an element");
    RectTransform &narrow = Element("narrow", nullptr);
    narrow.SetSizeDelta({50, 40});
    element.transform().SetParent(&narrow.transform(), false);
    ExpectNear(element.rect().size(), {40, 30}, "moved to another parent");
    element.transform().SetParent(nullptr, false);
    ExpectNear(element.rect().size(), {-10, -10}, "no parent");
}

} // namespace
} // namespace engine
