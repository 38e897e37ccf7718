// A viewport over larger content that the player drags, with inertia and an elastic pull back at the edges.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

/// Moves its content inside the viewport as the pointer drags it; keeps the content covering the viewport.
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    /// What happens at the content's edges.
    enum class MovementType { Unrestricted, Elastic, Clamped };

    /// The moving content.
    Ref<RectTransform> content;
    /// The visible window (this object's rect when left empty).
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Time the content takes to return inside the edges (elastic).
    float elasticity = 0.1f;
    /// When true the content glides on after a drag.
    bool inertia = true;
    /// Fraction of the speed kept per second of gliding.
    float decelerationRate = 0.135f;
    /// Called with the normalised position whenever the content moves.
    UiEvent<Vector2> onValueChanged;

    /// Speed of the content in canvas units per second.
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(const Vector2 &v) { velocity_ = v; }
    /// True while the player drags.
    bool dragging() const { return dragging_; }
    /// Position of the view over the content, 0 to 1 on each axis (0: left and bottom edges).
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2 &position);
    /// Stops gliding.
    void StopMovement() { velocity_ = Vector2(0.0f); }

    void OnBeginDrag(PointerEventData &data) override;
    void OnDrag(PointerEventData &data) override;
    void OnEndDrag(PointerEventData &data) override;
    void LateUpdate() override;
    void OnDisable() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("content", content);
        f("viewport", viewport);
        f("horizontal", horizontal);
        f("vertical", vertical);
        f("movementType", movementType);
        f("elasticity", elasticity);
        f("inertia", inertia);
        f("decelerationRate", decelerationRate);
    }

  private:
    struct Bounds {
        Vector2 min{0.0f};
        Vector2 max{0.0f};
    };
    RectTransform *View() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vector2 Offset(const Vector2 &delta) const;
    void SetContentPosition(Vector2 position);
    float UnitsPerPixel() const;

    Vector2 velocity_{0.0f};
    bool dragging_ = false;
    Vector2 pointerStart_{0.0f};
    Vector2 contentStart_{0.0f};
    Vector2 previous_{0.0f};
};

} // namespace engine
