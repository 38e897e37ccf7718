// What the event system tells interface elements about the pointer, and the handlers that listen.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// The state of one pointer (a finger or the mouse) as handlers see it.
struct PointerEventData {
    /// Finger id, or -1 for the mouse.
    int pointerId = -1;
    /// True for a finger: enter on press, exit on release.
    bool touch = false;
    /// Screen position now, in pixels from the lower left.
    Vector2 position{0.0f};
    /// Movement since the last event of this pointer.
    Vector2 delta{0.0f};
    /// Where the pointer went down.
    Vector2 pressPosition{0.0f};
    /// True while held down.
    bool pressed = false;
    /// The topmost element under the pointer now.
    Ref<GameObject> pointerCurrentRaycast;
    /// The element the pointer is over (the one that got the last enter).
    Ref<GameObject> pointerEnter;
    /// The object whose handler took the press (down handler, else click handler).
    Ref<GameObject> pointerPress;
    /// The element hit at the press, handler or not.
    Ref<GameObject> rawPointerPress;
    /// The object whose handler takes the drag.
    Ref<GameObject> pointerDrag;
    /// True once the pointer moved past the drag threshold while held.
    bool dragging = false;
    /// False once a drag took over, so the release is no click.
    bool eligibleForClick = false;
};

/// Gets the press of a pointer over the object or one of its children.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData &data) = 0;
};

/// Gets the release of a pointer that went down on it.
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData &data) = 0;
};

/// Gets a press and release on the same object.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData &data) = 0;
};

/// Told when a pointer comes over the object.
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData &data) = 0;
};

/// Told when a pointer leaves the object.
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData &data) = 0;
};

/// Told when a drag starts on the object.
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData &data) = 0;
};

/// Gets every move of a drag.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData &data) = 0;
};

/// Told when a drag ends.
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData &data) = 0;
};

} // namespace engine
