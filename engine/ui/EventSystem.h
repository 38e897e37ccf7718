// Turns the pointer into interface events: hit tests, press, release, click, enter, exit and drags.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;
class Graphic;

/// One element under a point; valid until the hierarchy next changes.
struct UiRaycastHit {
    GameObject *gameObject = nullptr;
    Graphic *graphic = nullptr;
    Canvas *canvas = nullptr;
};

/// Reads the pointer each frame and sends events to the handlers of the topmost element under it and its
/// parents. Hit tests and the headless click helpers work without an instance.
class EventSystem : public Behaviour {
  public:
    /// Movement in pixels before a held pointer starts a drag.
    float pixelDragThreshold = 10.0f;

    /// The live event system, or null.
    static EventSystem *current();
    /// The element last pressed (the object that took the press, else the element hit), or null.
    GameObject *currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject *object) { selected_ = object; }

    /// Every raycast target under a screen point, topmost first: higher canvases first, and within a canvas
    /// later siblings above earlier ones and children above parents. Inactive, disabled, collapsed (zero
    /// scale) elements, those under a canvas group that lets hits pass and those a RectMask2D above hides at the
    /// point are left out.
    static std::vector<UiRaycastHit> RaycastAll(const Vector2 &screenPoint);
    /// True when some interface element is under the point.
    static bool IsPointerOverGameObject(const Vector2 &screenPoint);
    /// True when an element of this canvas is under the point.
    static bool IsPointerOverCanvas(const Vector2 &screenPoint, const Canvas &canvas);

    /// Feeds one pointer for this frame: where it is and whether it went down or up during the frame.
    void ProcessPointer(int pointerId, const Vector2 &position, bool pressedThisFrame, bool releasedThisFrame,
                        bool touch);
    /// The state of a pointer seen so far, or null.
    const PointerEventData *Pointer(int pointerId) const;

    /// Presses and releases on the object at a scene path (as GameObject::Find reads it), as a tap at its
    /// centre would, without hit testing; false (and an error in the log) when there is no such object.
    static bool Click(std::string_view path);
    /// The same on a given object; true when a click handler took it.
    static bool ClickObject(GameObject &object);
    /// Only the press, on the object at a path; false when there is no such object.
    static bool PointerDown(std::string_view path);
    /// Only the release (and no click), on the object at a path; false when there is no such object.
    static bool PointerUp(std::string_view path);

    /// Pointer events reach their handlers before the other behaviours update.
    int ExecutionOrder() const override { return -1000; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct PointerState {
        PointerEventData data;
        // The object under the pointer and its parents, deepest first; they have had their enter.
        std::vector<Ref<GameObject>> hovered;
    };
    static GameObject *PressObject(GameObject &object, PointerEventData &data);
    static void UpdateHover(PointerState &state, GameObject *target);
    void Press(PointerEventData &data, GameObject *hit);
    static void Release(PointerEventData &data, GameObject *hit);
    void Drag(PointerEventData &data);

    std::map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
};

} // namespace engine
