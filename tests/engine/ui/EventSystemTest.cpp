/*
 * Drives an event system with pointers and checks which objects get which events, and in what
 * order. Input arrives three ways: direct ProcessPointer calls, input events fed in and turned
 * into pointers by stepped frames, and static calls that name an object by path. Handlers on the
 * boxes append strings to one shared list, so comparing that list checks content and order
 * together. The fixture builds a canvas and an event system for the tests, and boxes are placed by
 * screen coordinates, which lets a test aim at them with plain numbers.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// Global because the handlers are components made inside AddComponent and hold no link to the
// running test. It outlives a test, so SetUp empties it, and tests clear it again between their
// phases.
std::vector<std::string> gEvents;

// Writes every pointer event it gets as "<object>:<event>".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
  public:
    void OnPointerDown(PointerEventData &) override { Note("Down"); }
    void OnPointerUp(PointerEventData &) override { Note("Up"); }
    void OnPointerClick(PointerEventData &) override { Note("Click"); }
    void OnPointerEnter(PointerEventData &) override { Note("Enter"); }
    void OnPointerExit(PointerEventData &) override { Note("Exit"); }

  private:
    void Note(const char *event) { gEvents.push_back(name() + ":" + event); }
};

// A scrolling list: takes drags.
class DragRecorder : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    void OnBeginDrag(PointerEventData &) override { gEvents.push_back(name() + ":BeginDrag"); }
    void OnDrag(PointerEventData &) override { gEvents.push_back(name() + ":Drag"); }
    void OnEndDrag(PointerEventData &) override { gEvents.push_back(name() + ":EndDrag"); }
};

// Fails on click so that a test can put it beside a Recorder on one object and see whether the
// exception stops the Recorder's own click.
class Thrower : public Behaviour, public IPointerClickHandler {
  public:
    void OnPointerClick(PointerEventData &) override { throw std::runtime_error("broken handler"); }
};

class EventSystemTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gEvents.clear();
        Canvas::SetScreenSize({1280, 720});
        canvas = &MakeCanvas("UICanvas", 0);
        events = &GameObject::Create("EventSystem").AddComponent<EventSystem>();
    }

    static Canvas &MakeCanvas(const char *name, int order) {
        GameObject &go = GameObject::Create(name);
        go.AddComponent<RectTransform>();
        auto &c = go.AddComponent<Canvas>();
        c.sortingOrder = order;
        // No frame has run yet, so the canvas is refreshed here: Box reads its parent's corners as
        // soon as it is called.
        c.Refresh();
        return c;
    }
    // A graphic of this size centred at a screen point.
    static GameObject &Box(const char *name, GameObject &parent, Vector2 centre, Vector2 size) {
        GameObject &go = GameObject::Create(name, &parent.transform());
        auto &rect = go.AddComponent<RectTransform>();
        // Both anchors sit on one point, so the size delta is the whole size of the box and the
        // anchored position is measured from that corner.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetSizeDelta(size);
        // Anchored at the parent's lower-left corner, which sits at this screen point (no scaling here).
        const auto parentCorners = dynamic_cast<RectTransform &>(parent.transform()).GetWorldCorners();
        // For Icon inside Front, a 100-wide box centred at 640, 360, the corner is 590, 310 and
        // the offset comes to 50, 50.
        rect.SetAnchoredPosition(centre - Vector2(parentCorners[0]));
        go.AddComponent<Graphic>();
        return go;
    }
    static std::vector<std::string> HitNames(Vector2 point) {
        std::vector<std::string> names;
        // Keeps the order of RaycastAll, topmost first, which is why tests may look at front()
        // alone.
        for (const UiRaycastHit &hit : EventSystem::RaycastAll(point))
            names.push_back(hit.gameObject->name());
        return names;
    }

    Canvas *canvas = nullptr;
    EventSystem *events = nullptr;
};

TEST_F(EventSystemTest, HitsGoToTheTopmostElementThatTakesThem) {
    GameObject &root = canvas->gameObject();
    GameObject &back = Box("Back", root, {640, 360}, {400, 400});
    GameObject &front = Box("Front", root, {640, 360}, {100, 100});
    GameObject &icon = Box("Icon", front, {640, 360}, {20, 20});
    EXPECT_EQ(HitNames({640, 360}), (std::vector<std::string>{"Icon", "Front", "Back"}));
    // Back spans 440 to 840 across and Front 590 to 690, so x = 500 meets Back alone.
    EXPECT_EQ(HitNames({500, 360}), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(HitNames({10, 10}).empty());

    // Earlier siblings lie below later ones.
    front.transform().SetAsFirstSibling();
    // Icon is a child of Front, so it sinks below Back together with its parent but stays above
    // that parent.
    EXPECT_EQ(HitNames({640, 360}), (std::vector<std::string>{"Back", "Icon", "Front"}));
    front.transform().SetAsLastSibling();

    // A transparent overlay still blocks while its group blocks raycasts.
    GameObject &overlay = Box("Overlay", root, {640, 360}, {1280, 720});
    auto &group = overlay.AddComponent<CanvasGroup>();
    group.alpha = 0;
    EXPECT_EQ(HitNames({640, 360}).front(), "Overlay");
    group.blocksRaycasts = false;
    EXPECT_EQ(HitNames({640, 360}).front(), "Icon");

    // Left out: not a raycast target, inactive, collapsed to zero scale.
    icon.GetComponent<Graphic>()->raycastTarget = false;
    EXPECT_EQ(HitNames({640, 360}).front(), "Front");
    front.SetActive(false);
    EXPECT_EQ(HitNames({640, 360}), (std::vector<std::string>{"Back"}));
    back.transform().SetLocalScale({0, 0, 1});
    EXPECT_TRUE(HitNames({640, 360}).empty());
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject({640, 360}));

    // A canvas with a higher order is above, whatever the creation order.
    Canvas &popup = MakeCanvas("PopCanvas", 5);
    Box("Dialog", popup.gameObject(), {600, 300}, {50, 50});
    // Back was scaled to nothing above; it is restored so that something lies under the dialog at
    // 600, 300.
    back.transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(HitNames({600, 300}), (std::vector<std::string>{"Dialog", "Back"}));
    EXPECT_TRUE(EventSystem::IsPointerOverCanvas({600, 300}, popup));
    // The dialog covers x from 575 to 625. At 500 the topmost hit is Back, which belongs to the
    // first canvas.
    EXPECT_TRUE(EventSystem::IsPointerOverCanvas({500, 360}, *canvas));
    EXPECT_FALSE(EventSystem::IsPointerOverCanvas({500, 360}, popup));
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    GameObject &a = Box("A", canvas->gameObject(), {200, 200}, {100, 100});
    GameObject &b = Box("B", canvas->gameObject(), {600, 200}, {100, 100});
    a.AddComponent<Recorder>();
    b.AddComponent<Recorder>();
    // A label inside A has no handler: its events reach A.
    Box("Label", a, {200, 200}, {40, 20});

    // The first flag is the press and the second the release. With true as the last flag the
    // pointer also leaves the object once it is released, hence the closing A:Exit.
    events->ProcessPointer(0, {200, 200}, true, false, true);
    events->ProcessPointer(0, {200, 200}, false, true, true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"A:Enter", "A:Down", "A:Up", "A:Click", "A:Exit"}));
    EXPECT_EQ(events->currentSelectedGameObject(), &a);

    gEvents.clear();
    events->ProcessPointer(0, {200, 200}, true, false, true);
    // Sliding to B while held swaps Exit and Enter, but the Up still goes to A, where the press
    // began. The release is over B, so neither object gets a Click.
    events->ProcessPointer(0, {600, 200}, false, false, true);
    events->ProcessPointer(0, {600, 200}, false, true, true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"A:Enter", "A:Down", "A:Exit", "B:Enter", "A:Up", "B:Exit"}));

    // Pressing empty screen selects nothing.
    events->ProcessPointer(0, {1000, 600}, true, true, true);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, FramesTurnFedTouchesAndMouseIntoEvents) {
    // Input state is static and shared between tests, so it is reset before the first event and
    // again at the end.
    Input::Reset();
    Box("A", canvas->gameObject(), {200, 200}, {100, 100}).AddComponent<Recorder>();
    Input::Feed(InputEvent::TouchDown(3, {200, 200}));
    Engine::StepFrame(0.02);
    // The finger slips by 10 units but stays within A, which spans 150 to 250, so the release
    // still counts as a click.
    Input::Feed(InputEvent::TouchUp(3, {210, 200}));
    Engine::StepFrame(0.02);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"A:Enter", "A:Down", "A:Up", "A:Click", "A:Exit"}));
    EXPECT_EQ(events->Pointer(3), nullptr); // a lifted finger is forgotten

    gEvents.clear();
    // The move frame gives Enter. The press frame gives Exit for the hover, then Enter and Down
    // for the touch. The release frame gives Up, Click and Exit.
    Input::Feed(InputEvent::MouseMove({190, 190}));
    Engine::StepFrame(0.02);
    Input::Feed(InputEvent::MouseDown(0, {190, 190}));
    Engine::StepFrame(0.02);
    Input::Feed(InputEvent::MouseUp(0, {190, 190}));
    Engine::StepFrame(0.02);
    // A held mouse button is a touch: the hovering mouse leaves while it is down.
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"A:Enter", "A:Exit", "A:Enter", "A:Down", "A:Up", "A:Click", "A:Exit"}));
    Input::Reset();
}

TEST_F(EventSystemTest, MouseHoversWithoutPressing) {
    Box("A", canvas->gameObject(), {200, 200}, {100, 100}).AddComponent<Recorder>();
    events->ProcessPointer(-1, {10, 10}, false, false, false);
    events->ProcessPointer(-1, {200, 200}, false, false, false);
    // Moving about inside A must not repeat Enter.
    events->ProcessPointer(-1, {210, 200}, false, false, false);
    events->ProcessPointer(-1, {10, 10}, false, false, false);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"A:Enter", "A:Exit"}));
}

TEST_F(EventSystemTest, DragOnAListCancelsThePressOnItsButton) {
    GameObject &list = Box("List", canvas->gameObject(), {640, 360}, {400, 400});
    list.AddComponent<DragRecorder>();
    Box("Button", list, {640, 360}, {100, 50}).AddComponent<Recorder>();
    events->ProcessPointer(0, {640, 360}, true, false, true);
    events->ProcessPointer(0, {640, 365}, false, false, true); // under the threshold
    // Now 15 units from the press: the list begins its drag, the button is let go with an Up, and
    // the first Drag follows in the same call. The point is still on the button, which spans y 335
    // to 385, so it is the drag that keeps the release from clicking.
    events->ProcessPointer(0, {640, 375}, false, false, true);
    events->ProcessPointer(0, {640, 375}, false, true, true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Button:Enter", "Button:Down", "List:BeginDrag", "Button:Up",
                                                 "List:Drag", "List:EndDrag", "Button:Exit"}));
}

TEST_F(EventSystemTest, HeadlessClicksByPath) {
    Box("Button", canvas->gameObject(), {100, 100}, {10, 10}).AddComponent<Recorder>();
    GameObject &broken = Box("Broken", canvas->gameObject(), {300, 100}, {10, 10});
    // Added before the Recorder, so the Recorder's Click below shows that dispatch went on past
    // the exception.
    broken.AddComponent<Thrower>();
    broken.AddComponent<Recorder>();
    LogCapture log;
    EXPECT_TRUE(EventSystem::Click("UICanvas/Button"));
    // A click by path has no pointer position, so no Enter or Exit appears.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Button:Down", "Button:Up", "Button:Click"}));
    EXPECT_EQ(events->currentSelectedGameObject()->name(), "Button");

    // A throwing handler is logged and the other handlers on the object still run.
    gEvents.clear();
    EXPECT_TRUE(EventSystem::Click("UICanvas/Broken"));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Broken:Down", "Broken:Up", "Broken:Click"}));
    // Counted before the missing path below, which writes to the log as well.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    EXPECT_FALSE(EventSystem::Click("UICanvas/Missing"));
    EXPECT_TRUE(log.Contains("Click: no active object at \"UICanvas/Missing\""));
    gEvents.clear();
    EXPECT_TRUE(EventSystem::PointerDown("UICanvas/Button"));
    EXPECT_TRUE(EventSystem::PointerUp("UICanvas/Button"));
    // Down and Up sent separately by path do not add up to a Click.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Button:Down", "Button:Up"}));
}

} // namespace
} // namespace engine
