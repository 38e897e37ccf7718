// Masked scroll views: the clip rect of nested masks on a scaled canvas, and hits outside a viewport.
#include "engine/ui/RectMask2D.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// A list viewport as content files write it: 200 x 100 canvas units at (100, 100), masked.
const char *kViewport = R"({
  "name": "Viewport",
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                         "sizeDelta": [200, 100], "anchoredPosition": [100, 100]}},
    {"type": "Image"},
    {"type": "RectMask2D"}
  ]
})";

class RectMask2DTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The canvas doubles everything: clips are in screen pixels, not canvas units.
        Canvas::SetScreenSize({1280, 720});
        GameObject &root = GameObject::Create("UICanvas");
        root.AddComponent<RectTransform>();
        auto &scaler = root.AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {640, 360};
        root.AddComponent<Canvas>().Refresh();
        viewport = &SceneFile::BuildTree(Json::parse(kViewport), "Prefabs/UI/Viewport.json", &root.transform());
        mask = viewport->GetComponent<RectMask2D>();
        ASSERT_NE(mask, nullptr);
    }

    // A graphic with its lower-left corner at a point of its parent's rect, in canvas units.
    static GameObject &Box(const char *name, GameObject &parent, Vector2 lowerLeft, Vector2 size) {
        GameObject &go = GameObject::Create(name, &parent.transform());
        auto &rect = go.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(lowerLeft);
        go.AddComponent<Graphic>();
        return go;
    }
    static std::vector<std::string> HitNames(Vector2 point) {
        std::vector<std::string> names;
        for (const UiRaycastHit &hit : EventSystem::RaycastAll(point))
            names.push_back(hit.gameObject->name());
        return names;
    }

    GameObject *viewport = nullptr;
    RectMask2D *mask = nullptr;
};

TEST_F(RectMask2DTest, ClipIsTheScreenRectOfNestedMasks) {
    GameObject &content = Box("Content", *viewport, {-50, 50}, {300, 300});
    GameObject &row = Box("Row", content, {0, 0}, {10, 10});
    Rect clip;
    ASSERT_TRUE(RectMask2D::ClipFor(row, clip));
    EXPECT_EQ(clip, (Rect{200, 200, 400, 200}));
    EXPECT_FALSE(RectMask2D::ClipAbove(*viewport, clip)) << "the mask clips its own subtree, not what is above";

    // An inner mask reaching past the viewport clips to the overlap.
    content.AddComponent<RectMask2D>();
    ASSERT_TRUE(RectMask2D::ClipFor(row, clip));
    EXPECT_EQ(clip, (Rect{200, 300, 400, 100}));

    mask->SetEnabled(false);
    ASSERT_TRUE(RectMask2D::ClipFor(row, clip));
    EXPECT_EQ(clip, (Rect{100, 300, 600, 600}));
    content.GetComponent<RectMask2D>()->SetEnabled(false);
    EXPECT_FALSE(RectMask2D::ClipFor(row, clip));
    EXPECT_EQ(RectMask2D::Intersect({0, 0, 10, 10}, {20, 20, 5, 5}).width, 0.0f);
}

TEST_F(RectMask2DTest, RowsScrolledOutOfTheViewportTakeNoHits) {
    Box("Shown", *viewport, {0, 0}, {200, 40});
    Box("Below", *viewport, {0, -60}, {200, 40});     // wholly outside
    Box("Straddling", *viewport, {0, 80}, {200, 40}); // top half outside
    // Screen points: the viewport spans x 200..600, y 200..400.
    EXPECT_EQ(HitNames({300, 220}), (std::vector<std::string>{"Shown", "Viewport"}));
    EXPECT_TRUE(HitNames({300, 120}).empty());
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject({300, 120}));
    EXPECT_EQ(HitNames({300, 380}), (std::vector<std::string>{"Straddling", "Viewport"}));
    EXPECT_TRUE(HitNames({300, 420}).empty());

    // Without its mask the viewport hides nothing.
    mask->SetEnabled(false);
    EXPECT_EQ(HitNames({300, 120}), (std::vector<std::string>{"Below"}));
    EXPECT_EQ(HitNames({300, 420}), (std::vector<std::string>{"Straddling"}));
}

} // namespace
} // namespace engine
