/*
 * Turns mouse and touch input into handler calls on interface objects. Update feeds the mouse or
 * each touch to ProcessPointer, which finds the topmost graphic with RaycastAll, updates hover,
 * and then runs Press, Drag or Release. What must last between frames, such as the pressed object,
 * the drag target and the hovered chain, is kept per pointer in pointers_. Events go to the
 * nearest object at or above the hit that has a usable handler. The static click helpers send the
 * same events to a given object with their own temporary data, bypassing the hit test and
 * pointers_.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeCast.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

Ref<EventSystem> gCurrent;
// Key of the mouse in pointers_, where touches are stored under their finger ids.
constexpr int kMousePointer = -1;

GameObject *ParentOf(GameObject &object) {
    Transform *parent = object.transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

bool Usable(const Component &component) {
    if (component.IsDestroyed())
        return false;
    if (const auto *behaviour = ComponentCast<const Behaviour>(&component))
        return behaviour->isActiveAndEnabled();
    // A component that is not a Behaviour has no enabled state to ask for, so its object's active
    // state decides.
    return component.gameObject().activeInHierarchy();
}

template <class H> std::vector<H *> HandlersOn(GameObject &object) {
    std::vector<H *> handlers;
    for (Component *component : object.GetAllComponents()) {
        if (auto *handler = ComponentCast<H>(component); handler && Usable(*component))
            handlers.push_back(handler);
    }
    return handlers;
}

/// The object itself or its nearest parent that has a handler of this kind.
template <class H> GameObject *HandlerObject(GameObject *start) {
    for (GameObject *object = start; object; object = ParentOf(*object)) {
        if (!HandlersOn<H>(*object).empty())
            return object;
    }
    return nullptr;
}

/// Calls every handler of this kind on the object; an exception is logged and the others still run.
template <class H, class Call> bool Execute(GameObject *object, const char *event, Call call) {
    if (!object)
        return false;
    // Collected before the first call, so a handler added during the event does not receive it.
    const std::vector<H *> handlers = HandlersOn<H>(*object);
    for (H *handler : handlers)
        Engine::Guard(std::string(event) + " on " + object->name(), [&] { call(*handler); });
    // True means a handler was there, even if it threw.
    return !handlers.empty();
}

// Returns the object that took the event, or null. Parents above that object are not told, even if
// they have such a handler.
template <class H, class Call> GameObject *ExecuteHierarchy(GameObject *start, const char *event, Call call) {
    GameObject *object = HandlerObject<H>(start);
    Execute<H>(object, event, call);
    return object;
}

Vector2 CentreOf(GameObject &object) {
    if (auto *rect = ComponentCast<RectTransform>(&object.transform())) {
        const auto corners = rect->GetWorldCorners();
        // The midpoint of two opposite corners, which does not depend on the pivot: (0, 0) and
        // (100, 40) give (50, 20).
        return Vector2((corners[0] + corners[2]) * 0.5f);
    }
    return Vector2(object.transform().position());
}

GameObject *FindTarget(const char *helper, std::string_view path) {
    GameObject *object = GameObject::Find(path);
    if (!object)
        Debug::LogErrorf("{}: no active object at \"{}\"", helper, path);
    return object;
}

} // namespace

EventSystem *EventSystem::current() { return gCurrent.Get(); }

void EventSystem::OnEnable() { gCurrent = this; }

void EventSystem::OnDisable() {
    // If another instance was enabled later, it has taken the place already and must stay current.
    if (gCurrent.Get() == this)
        gCurrent = nullptr;
}

std::vector<UiRaycastHit> EventSystem::RaycastAll(const Vector2 &screenPoint) {
    std::vector<UiRaycastHit> hits;
    const std::vector<Canvas *> canvases = Canvas::ActiveCanvases();
    // Walked from the end so that higher canvases come first; ProcessPointer takes the front hit
    // as the topmost.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas *canvas = *it;
        // A world-space canvas needs a camera to be hit; a nested canvas is hit as part of its root.
        if (canvas->renderMode == Canvas::RenderMode::WorldSpace)
            continue;
        if (Transform *parent = canvas->transform().parent(); parent && parent->GetComponentInParent<Canvas>())
            continue;
        // Depth-first order is drawing order, so the last graphic drawn is the topmost.
        const std::vector<Graphic *> graphics = canvas->GetComponentsInChildren<Graphic>(false);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic *graphic = *g;
            if (!graphic->raycastTarget || !graphic->isActiveAndEnabled())
                continue;
            const auto *rect = ComponentCast<const RectTransform>(&graphic->transform());
            if (!rect || !rect->ContainsWorldPoint(screenPoint))
                continue;
            if (!CanvasGroup::BlocksRaycastsFor(graphic->gameObject()))
                continue;
            // What a mask hides (a list row scrolled out of its viewport) takes no hits either.
            if (!RectMask2D::PassesMasks(graphic->gameObject(), screenPoint))
                continue;
            hits.push_back({&graphic->gameObject(), graphic, canvas});
        }
    }
    return hits;
}

bool EventSystem::IsPointerOverGameObject(const Vector2 &screenPoint) { return !RaycastAll(screenPoint).empty(); }

bool EventSystem::IsPointerOverCanvas(const Vector2 &screenPoint, const Canvas &canvas) {
    const auto hits = RaycastAll(screenPoint);
    return std::any_of(hits.begin(), hits.end(), [&](const UiRaycastHit &hit) {
        // hit.canvas is the root canvas that was searched, so a graphic in a nested canvas is
        // matched through its nearest canvas as well.
        return hit.canvas == &canvas || hit.graphic->GetComponentInParent<Canvas>() == &canvas;
    });
}

// The result points into pointers_. It ends with the entry: at release for a finger, and for the
// mouse when a touch arrives.
const PointerEventData *EventSystem::Pointer(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

// Compares the old chain of hovered objects with the new one and tells only those that differ.
// Moving between two buttons in one panel exits the first and enters the second, while the panel
// hears nothing. A null target exits everything.
void EventSystem::UpdateHover(PointerState &state, GameObject *target) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject *object = target; object; object = ParentOf(*object))
        chain.emplace_back(object);
    auto contains = [](const std::vector<Ref<GameObject>> &list, const Ref<GameObject> &object) {
        return std::find(list.begin(), list.end(), object) != list.end();
    };
    PointerEventData &data = state.data;
    const std::vector<Ref<GameObject>> before = state.hovered;
    // State is updated before any handler runs, so handlers see the new pointerEnter. Exits then
    // go out before enters, each deepest first.
    state.hovered = chain;
    data.pointerEnter = target;
    for (const Ref<GameObject> &old : before) {
        // An object destroyed since the last update leaves an empty reference and is skipped.
        if (old && !contains(chain, old)) {
            Execute<IPointerExitHandler>(old.Get(), "OnPointerExit", [&](auto &h) { h.OnPointerExit(data); });
        }
    }
    for (const Ref<GameObject> &now : chain) {
        if (now && !contains(before, now)) {
            Execute<IPointerEnterHandler>(now.Get(), "OnPointerEnter", [&](auto &h) { h.OnPointerEnter(data); });
        }
    }
}

void EventSystem::Press(PointerEventData &data, GameObject *hit) {
    data.pressed = true;
    data.pressPosition = data.position;
    data.delta = Vector2(0.0f);
    data.eligibleForClick = true;
    data.dragging = false;
    GameObject *pressed =
        ExecuteHierarchy<IPointerDownHandler>(hit, "OnPointerDown", [&](auto &h) { h.OnPointerDown(data); });
    // An object that only listens for clicks still takes the press, so its click can follow.
    if (!pressed)
        pressed = HandlerObject<IPointerClickHandler>(hit);
    data.pointerPress = pressed;
    data.rawPointerPress = hit;
    // The drag target is fixed at the press, so a drag continues with it after the pointer has
    // left it.
    data.pointerDrag = HandlerObject<IDragHandler>(hit);
    // A press on empty space has a null hit and clears the selection.
    selected_ = pressed ? pressed : hit;
}

void EventSystem::Release(PointerEventData &data, GameObject *hit) {
    GameObject *pressed = data.pointerPress.Get();
    // The release goes to whatever took the press, wherever the pointer is now.
    Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](auto &h) { h.OnPointerUp(data); });
    // Both ends must resolve to the same object: pressing a button's label and releasing on its
    // background still clicks the button. If a child without a click handler took the press, no
    // click follows.
    if (data.eligibleForClick && pressed && HandlerObject<IPointerClickHandler>(hit) == pressed) {
        Execute<IPointerClickHandler>(pressed, "OnPointerClick", [&](auto &h) { h.OnPointerClick(data); });
    }
    if (data.dragging) {
        Execute<IEndDragHandler>(data.pointerDrag.Get(), "OnEndDrag", [&](auto &h) { h.OnEndDrag(data); });
    }
    // Reset only after the handlers have run, so they can still read the press and drag state.
    data.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
}

void EventSystem::Drag(PointerEventData &data) {
    GameObject *dragged = data.pointerDrag.Get();
    if (!dragged)
        return;
    // Measured from the press position, not from the last frame, so slow movement adds up. With a
    // threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
    if (!data.dragging && glm::length(data.position - data.pressPosition) >= pixelDragThreshold) {
        data.dragging = true;
        Execute<IBeginDragHandler>(dragged, "OnBeginDrag", [&](auto &h) { h.OnBeginDrag(data); });
        // A drag taken by another object (a scrolling list under a button) cancels the press.
        if (data.pointerPress.Get() != dragged) {
            Execute<IPointerUpHandler>(data.pointerPress.Get(), "OnPointerUp", [&](auto &h) { h.OnPointerUp(data); });
            data.pointerPress = nullptr;
            data.eligibleForClick = false;
        }
    }
    // This also runs in the frame that starts the drag, right after OnBeginDrag, and carries only
    // that frame's movement. A still pointer sends no OnDrag.
    if (data.dragging && data.delta != Vector2(0.0f)) {
        Execute<IDragHandler>(dragged, "OnDrag", [&](auto &h) { h.OnDrag(data); });
    }
}

void EventSystem::ProcessPointer(int pointerId, const Vector2 &position, bool pressedThisFrame, bool releasedThisFrame,
                                 bool touch) {
    // Must be read before the lookup below, which creates a missing entry. A new pointer has no
    // earlier position, so its delta is zero.
    const bool known = pointers_.count(pointerId) != 0;
    PointerState &state = pointers_[pointerId];
    PointerEventData &data = state.data;
    data.pointerId = pointerId;
    data.touch = touch;
    data.delta = known ? position - data.position : Vector2(0.0f);
    data.position = position;
    const auto hits = RaycastAll(position);
    GameObject *hit = hits.empty() ? nullptr : hits.front().gameObject;
    data.pointerCurrentRaycast = hit;

    // A mouse hovers all the time; a finger is only over something while it touches.
    if (!touch || pressedThisFrame || data.pressed)
        UpdateHover(state, hit);
    if (pressedThisFrame) {
        Press(data, hit);
    } else if (data.pressed) {
        // Movement in the release frame is delivered as a drag before Release ends it.
        Drag(data);
    }
    // Not an else branch, so a tap that goes down and up within one frame gets both its press and
    // its release.
    if (releasedThisFrame && data.pressed) {
        Release(data, hit);
        if (touch) {
            // The exits must come before the erase, because the hovered chain and data live in the
            // entry being removed.
            UpdateHover(state, nullptr);
            pointers_.erase(pointerId);
        }
    }
}

void EventSystem::Update() {
    if (Input::touchCount() > 0) {
        // A held mouse comes in as a touch too; the hovering mouse pointer leaves while fingers are down.
        if (auto mouse = pointers_.find(kMousePointer); mouse != pointers_.end()) {
            UpdateHover(mouse->second, nullptr);
            pointers_.erase(mouse);
        }
        for (const Touch &touch : Input::touches()) {
            const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
            ProcessPointer(touch.fingerId, touch.position, touch.phase == TouchPhase::Began, ended, true);
        }
        return;
    }
    const Vector2 mouse(Input::mousePosition());
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    // The interface is ray-cast only for pointer input: a resting mouse keeps what it hovered (on a phone, and
    // headless, the mouse never moves).
    if (auto known = pointers_.find(kMousePointer);
        known != pointers_.end() && !down && !up && !known->second.data.pressed && known->second.data.position == mouse)
        return;
    // Also reached when the mouse has no entry yet, so hover is set up even if it has not moved.
    ProcessPointer(kMousePointer, mouse, down, up, false);
}

// Fills the caller's data and leaves pointers_ alone, so a simulated press does not disturb a real
// one. The selection changes only when an event system is live.
GameObject *EventSystem::PressObject(GameObject &object, PointerEventData &data) {
    data.position = data.pressPosition = CentreOf(object);
    data.pressed = true;
    data.eligibleForClick = true;
    GameObject *pressed =
        ExecuteHierarchy<IPointerDownHandler>(&object, "OnPointerDown", [&](auto &h) { h.OnPointerDown(data); });
    if (!pressed)
        pressed = HandlerObject<IPointerClickHandler>(&object);
    data.pointerPress = pressed;
    if (EventSystem *system = current())
        system->selected_ = pressed ? pressed : &object;
    return pressed;
}

bool EventSystem::ClickObject(GameObject &object) {
    PointerEventData data;
    GameObject *pressed = PressObject(object, data);
    Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](auto &h) { h.OnPointerUp(data); });
    // The press and release have been sent by now even when this returns false, which happens if
    // no click handler exists or another object took the press.
    if (!pressed || HandlerObject<IPointerClickHandler>(&object) != pressed)
        return false;
    return Execute<IPointerClickHandler>(pressed, "OnPointerClick", [&](auto &h) { h.OnPointerClick(data); });
}

bool EventSystem::Click(std::string_view path) {
    GameObject *object = FindTarget("Click", path);
    if (object)
        ClickObject(*object);
    // Reports that the object was found, not that anything handled the click.
    return object != nullptr;
}

bool EventSystem::PointerDown(std::string_view path) {
    GameObject *object = FindTarget("PointerDown", path);
    // Dropped on return, so a later PointerUp knows nothing of this press.
    PointerEventData data;
    if (object)
        PressObject(*object, data);
    return object != nullptr;
}

bool EventSystem::PointerUp(std::string_view path) {
    GameObject *object = FindTarget("PointerUp", path);
    if (!object)
        return false;
    PointerEventData data;
    data.position = data.pressPosition = CentreOf(*object);
    // With no remembered press, the nearest object with an up handler gets the release, which may
    // not be the one that took the press.
    ExecuteHierarchy<IPointerUpHandler>(object, "OnPointerUp", [&](auto &h) { h.OnPointerUp(data); });
    return true;
}

} // namespace engine
