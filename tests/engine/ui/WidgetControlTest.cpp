/*
 * Drives buttons, dropdowns, input fields, sliders and scroll views, and checks the values they
 * hold and the events they send. Button, dropdown and slider tests pass pointer presses straight
 * to the event system, the input field reads fed key events as frames step, and the scroll test
 * calls the drag handlers itself. The listeners mostly collect what they hear in a vector, so a
 * missing or a repeated notification fails the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class WidgetControlTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Canvas::SetScreenSize({1280, 720});
        GameObject &root = GameObject::Create("UICanvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        canvas->Refresh();
        events = &GameObject::Create("EventSystem").AddComponent<EventSystem>();
    }

    // An image of this size centred at a screen point (the canvas covers the screen 1:1).
    GameObject &Box(const char *name, Vector2 centre, Vector2 size, GameObject *parent = nullptr) {
        GameObject &go = GameObject::Create(name, &(parent ? *parent : canvas->gameObject()).transform());
        auto &rect = go.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetSizeDelta(size);
        // Anchored at the parent's lower-left corner, the offset is the screen point minus that
        // corner. A label centred at (300, 500) in a 200 x 40 box with the same centre has its
        // parent's corner at (200, 480), so its anchored position is (100, 20). The parent must
        // have a RectTransform, or the cast throws.
        const auto corners =
            dynamic_cast<RectTransform &>(go.transform().parent()->gameObject().transform()).GetWorldCorners();
        rect.SetAnchoredPosition(centre - Vector2(corners[0]));
        go.AddComponent<Image>();
        return go;
    }
    void Tap(Vector2 at) {
        // The first flag marks the press and the second the release; a click needs both, in this
        // order, for the same pointer id.
        events->ProcessPointer(0, at, true, false, true);
        events->ProcessPointer(0, at, false, true, true);
    }

    Canvas *canvas = nullptr;
    EventSystem *events = nullptr;
};

TEST_F(WidgetControlTest, ButtonClicksOnPressAndReleaseInsideWhileInteractable) {
    GameObject &go = Box("Play", {200, 200}, {100, 60});
    auto &button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
    // Down on the button, up elsewhere: no click.
    events->ProcessPointer(0, {200, 200}, true, false, true);
    // The button covers x 150..250 and y 170..230, so this release is well outside it.
    events->ProcessPointer(0, {600, 500}, false, true, true);
    EXPECT_EQ(clicks, 1);

    button.SetInteractable(false);
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(go.GetComponent<Image>()->stateTint, button.colors.disabledColor);

    // A locked canvas group above blocks it too.
    button.SetInteractable(true);
    go.AddComponent<CanvasGroup>().interactable = false;
    // Click returns true although the count stays at 1: the result does not tell whether the
    // button reacted.
    EXPECT_TRUE(EventSystem::Click("UICanvas/Play"));
    EXPECT_EQ(clicks, 1);
    go.GetComponent<CanvasGroup>()->interactable = true;
    EXPECT_TRUE(EventSystem::Click("UICanvas/Play"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetControlTest, DropdownNotifiesOnlyWhenTheValueChanges) {
    GameObject &go = Box("Language", {300, 500}, {200, 40});
    auto &caption = Box("Label", {300, 500}, {200, 40}, &go).AddComponent<Text>();
    auto &dropdown = go.AddComponent<Dropdown>();
    dropdown.captionText = caption;
    dropdown.AddOptions({"Deutsch", "한국어", "English"});
    std::vector<int> heard;
    dropdown.onValueChanged.AddListener([&](int v) { heard.push_back(v); });

    dropdown.SetValue(1);
    dropdown.SetValue(1);
    dropdown.SetValue(9); // held to the last entry
    dropdown.SetValue(2);
    dropdown.SetValueWithoutNotify(0);
    // The repeated 1 is silent, 9 becomes 2 and is heard, the 2 after it changes nothing, and the
    // last call is silent by design.
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(dropdown.value(), 0);
    // The caption follows the value even when listeners are not told.
    EXPECT_EQ(caption.text(), "Deutsch");

    // A tap opens the list above the page; a tap on an entry chooses it and closes the list.
    Tap({300, 500});
    ASSERT_TRUE(dropdown.expanded());
    const auto &siblings = canvas->transform().children();
    // Being the canvas's last child puts the list on top of its siblings.
    EXPECT_EQ(siblings.back(), &dropdown.list()->transform());
    // The box is 40 high around y 500, so its lower edge is at 480. The entries hang down from
    // there, and the middle of the third is two and a half entry heights below.
    const Vector2 third(300, 500 - 20 - dropdown.itemHeight * 2.5f);
    Tap(third);
    EXPECT_FALSE(dropdown.expanded());
    // The value was silently put back to 0, so choosing entry 2 is a change again and is heard a
    // second time.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(caption.text(), "English");
}

TEST_F(WidgetControlTest, InputFieldTypesAndSetsWithoutNotifying) {
    GameObject &go = Box("NameInput", {640, 360}, {300, 50});
    auto &shown = Box("Text", {640, 360}, {300, 50}, &go).AddComponent<Text>();
    auto &field = go.AddComponent<InputField>();
    field.textComponent = shown;
    field.characterLimit = 6;
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](const std::string &t) { changes.push_back(t); });
    field.onEndEdit.AddListener([&](const std::string &t) { ends.push_back(t); });

    field.SetTextWithoutNotify("Hunter");
    EXPECT_TRUE(changes.empty());
    // The silent setter still updates the text on screen.
    EXPECT_EQ(shown.text(), "Hunter");
    field.SetText("王小明的猎枪很好"); // cut to six characters, not six bytes
    EXPECT_EQ(field.text(), "王小明的猎枪");
    field.SetText("王小明的猎枪");
    // The first SetText cut eight characters to six and notified once. The second passes exactly
    // the text already held, so it adds nothing.
    EXPECT_EQ(changes.size(), 1u);

    // Typing through Input while focused: backspace, text, then Return ends the edit.
    field.SetTextWithoutNotify("Bob");
    field.ActivateInputField();
    ASSERT_TRUE(field.isFocused());
    Input::Feed(InputEvent::KeyDown(KeyCode::Backspace));
    // Fed events take effect when a frame steps. This one leaves "Bo", and the text fed next makes
    // "Box!", within the limit of six.
    Engine::StepFrame(1.0 / 60);
    Input::Feed(InputEvent::KeyUp(KeyCode::Backspace));
    Input::Feed(InputEvent::Text("x!"));
    Engine::StepFrame(1.0 / 60);
    EXPECT_EQ(field.text(), "Box!");
    Input::Feed(InputEvent::KeyDown(KeyCode::Return));
    Engine::StepFrame(1.0 / 60);
    EXPECT_FALSE(field.isFocused());
    // Return ends the edit and reports the final text once, without adding a character of its own.
    EXPECT_EQ(ends, (std::vector<std::string>{"Box!"}));
    EXPECT_EQ(changes.back(), "Box!");
}

TEST_F(WidgetControlTest, SliderHoldsWholeNumbersInRangeAndFollowsThePointer) {
    GameObject &go = Box("Volume", {640, 100}, {400, 20});
    GameObject &area = Box("Fill Area", {640, 100}, {400, 20}, &go);
    // The fill has no width of its own; the slider widens it by moving its right anchor across the
    // fill area.
    auto &fill = dynamic_cast<RectTransform &>(Box("Fill", {640, 100}, {0, 20}, &area).transform());
    auto &slider = go.AddComponent<Slider>();
    slider.fillRect = fill;
    slider.SetMaxValue(10);
    slider.SetWholeNumbers(true);
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    slider.SetValue(3.4f);
    slider.SetValue(3.2f); // still 3
    slider.SetValue(15.0f);
    slider.SetValueWithoutNotify(5.0f);
    // 3.4 rounds to 3, 3.2 rounds to the same 3 and is not heard, and 15 is held to the maximum of
    // 10.
    EXPECT_EQ(heard, (std::vector<float>{3.0f, 10.0f}));
    EXPECT_EQ(slider.value(), 5.0f);
    // The fill shows the value's share of the range, 5 of 10, after a silent set too.
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.5f);

    // A press three quarters along the track: 7.5 rounds to 8.
    events->ProcessPointer(0, {640 + 100, 100}, true, false, true);
    // The track spans x 440..840, so 740 is (740 - 440) / 400 = 0.75 of it. The press alone sets
    // the value, and the fill then shows the rounded 8 rather than the pointer's 0.75.
    EXPECT_EQ(slider.value(), 8.0f);
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.8f);
}

TEST_F(WidgetControlTest, ScrollRectGlidesAfterADragAndSpringsBackInsideItsEdges) {
    GameObject &view = Box("Scroll", {640, 360}, {400, 400});
    GameObject &page = GameObject::Create("Content", &view.transform());
    auto &content = page.AddComponent<RectTransform>();
    // Anchored and pivoted at the view's top edge, the content shows its top at y = 0 and its
    // bottom at y = 1200 - 400 = 800. Scrolling down therefore raises y.
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 1200});
    content.SetAnchoredPosition({0, 0});
    auto &scroll = view.AddComponent<ScrollRect>();
    scroll.content = content;
    scroll.horizontal = false;
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i)
            Engine::StepFrame(1.0 / 60);
    };
    PointerEventData pointer;
    auto drag = [&](float from, float to, int steps) {
        pointer.position = {640, from};
        scroll.OnBeginDrag(pointer);
        for (int i = 1; i <= steps; ++i) {
            pointer.position.y = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
            scroll.OnDrag(pointer);
            // A frame passes between moves so that the drag takes time; the glide afterwards
            // depends on the speed of the finger.
            frames(1);
        }
        scroll.OnEndDrag(pointer);
    };

    // Pulled past the bottom edge (800 up at most): it gives less than pulled, then settles on the edge.
    drag(0, 1000, 1);
    EXPECT_GT(content.anchoredPosition().y, 800.0f);
    EXPECT_LT(content.anchoredPosition().y, 1000.0f);
    // Two seconds are enough for the spring to bring the content back to within half a unit of the
    // edge.
    frames(120);
    EXPECT_NEAR(content.anchoredPosition().y, 800.0f, 0.5f);

    // A quick flick from the top keeps gliding after the finger leaves, and slows down.
    content.SetAnchoredPosition({0, 0});
    // 100 units in five frames is 20 a frame, fast enough for the content to coast more than 50
    // further in the next ten.
    drag(0, 100, 5);
    const float released = content.anchoredPosition().y;
    frames(10);
    const float glided = content.anchoredPosition().y;
    EXPECT_GT(glided, released + 50.0f);
    frames(10);
    // The second ten frames must cover less ground than the first ten, which shows the glide
    // slowing down.
    EXPECT_LT(content.anchoredPosition().y - glided, glided - released);
    frames(600);
    // After ten more seconds the speed is compared with exact zero, so the glide has to stop
    // outright and not just fade towards zero.
    EXPECT_EQ(scroll.velocity(), Vector2(0.0f));
    EXPECT_LE(content.anchoredPosition().y, 800.5f);
}

} // namespace
} // namespace engine
