/*
 * Builds a panel from template JSON and checks that the text turns into live widget state:
 * placement, image fill and colour, button state, and a reference from one child to another. The
 * built panel is then copied under the same canvas to see that the copy keeps its anchored
 * position and fill.
 */
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// A panel as template files write it: anchored to its parent's top-right corner, with a filled image and a button.
const char *kPanel = R"({
  "name": "ScorePanel",
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                         "sizeDelta": [200, 100], "anchoredPosition": [-10, -20]}},
    {"type": "Image", "fields": {"color": "#FF000080", "type": "Filled", "fillMethod": "Horizontal",
                                 "fillAmount": 0.25}},
    {"type": "Button", "fields": {"interactable": false}}
  ],
  "children": [
    {"name": "level", "id": 5, "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}}]},
    {"name": "List", "components": [
      {"type": "RectTransform"},
      {"type": "ListView", "fields": {"itemTemplates": [{"prefab": {"ref": 5}}], "spacing": 4}}
    ]}
  ]
})";

class UiTypesTest : public testsupport::EngineFixture {};

TEST_F(UiTypesTest, TemplateFilesPlaceAndConfigureWidgets) {
    // No scaler is added to this canvas, so one canvas unit is one screen pixel and the corner
    // below can be worked out directly.
    Canvas::SetScreenSize({1280, 720});
    GameObject &root = GameObject::Create("UICanvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().Refresh();

    GameObject &panel = SceneFile::BuildTree(Json::parse(kPanel), "Prefabs/UI/ScorePanel.json", &root.transform());
    auto *rect = dynamic_cast<RectTransform *>(&panel.transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(-10, -20));
    // Corner 2 is the upper right. Anchor and pivot are both (1, 1), so it sits at the anchored
    // offset from the screen's corner: 1280 - 10 and 720 - 20.
    EXPECT_EQ(Vector2(rect->GetWorldCorners()[2]), Vector2(1270, 700));
    const Image *image = panel.GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    // The last two hex digits of #FF000080 are the alpha: 0x80 is 128 of 255.
    EXPECT_FLOAT_EQ(image->color.a, 128.0f / 255.0f);
    EXPECT_FALSE(panel.GetComponent<Button>()->interactable());
    const ListView *list = panel.GetComponentInChildren<ListView>();
    ASSERT_NE(list, nullptr);
    // A fatal check, because entry 0 is read below and an empty list would make that undefined.
    ASSERT_EQ(list->itemTemplates.size(), 1u);
    ASSERT_NE(panel.transform().Find("level"), nullptr);
    // The file's {"ref": 5} names the node with "id": 5, and loading turns it into a pointer to
    // the object built for that node.
    EXPECT_EQ(list->itemTemplates[0].prefab.Get(), &panel.transform().Find("level")->gameObject());

    // A copy sits where the original does.
    GameObject &copy = Instantiate(panel, &root.transform());
    EXPECT_EQ(dynamic_cast<RectTransform &>(copy.transform()).anchoredPosition(), Vector2(-10, -20));
    EXPECT_FLOAT_EQ(copy.GetComponent<Image>()->fillAmount(), 0.25f);
}

} // namespace
} // namespace engine
