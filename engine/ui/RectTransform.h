// The transform of interface elements: a rectangle anchored to its parent's rectangle.
#pragma once

#include <array>

#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// Places an element relative to its parent's rect. The anchors are fractions of the parent's rect; the
/// anchored position is the pivot's offset from the anchor reference point; the size delta is what the
/// element's size adds to the distance between its anchors. Setting the local position by hand is honoured:
/// the anchored position follows it.
class RectTransform : public Transform {
  public:
    /// The two axes of a rect.
    enum class Axis { Horizontal, Vertical };
    /// The four edges of the parent's rect.
    enum class Edge { Left, Right, Bottom, Top };

    /// Lower-left anchor, as a fraction of the parent's rect.
    const Vector2 &anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2 &anchor);
    /// Upper-right anchor, as a fraction of the parent's rect.
    const Vector2 &anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2 &anchor);
    /// The point the element is placed and scaled around, as a fraction of its own rect.
    const Vector2 &pivot() const { return pivot_; }
    void SetPivot(const Vector2 &pivot);
    /// Offset of the pivot from the anchor reference point.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2 &position);
    /// The anchored position with the local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3 &position);
    /// Size minus the distance between the anchors.
    const Vector2 &sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2 &size);
    /// Lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2 &offset);
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2 &offset);
    /// Sets the size along one axis keeping the anchors (the size delta takes up the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors the element to one edge of its parent, `inset` in from it, with this size across that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// The element's rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    /// The parent's rect (empty at the origin when the parent has no rect).
    Rect parentRect() const;
    /// Corners in local space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    /// Corners in world space, same order.
    std::array<Vector3, 4> GetWorldCorners() const;
    /// True when a world point, projected along the element's normal, falls inside its rect.
    bool ContainsWorldPoint(const Vector2 &point) const;
    /// Grows whenever any element's anchors, pivot or size are set or read from a file (its rect and those below it
    /// may have changed); with Transform::parentChanges the same, no rect moved in its parent's.
    static uint64_t rectChanges() { return rectChanges_; }

    /// Fields as stored in scenes and templates. Read into a fresh element, the anchored position is applied once
    /// the element is attached; a "position" in the object's transform, read later, takes precedence.
    template <class F> void Fields(F &f) {
        if (!IsAttached())
            pendingApply_ = true;
        Sync();
        ++rectChanges_;
        f("anchorMin", anchorMin_);
        f("anchorMax", anchorMax_);
        f("pivot", pivot_);
        f("sizeDelta", sizeDelta_);
        f("anchoredPosition", anchored_);
    }

  protected:
    void OnChildrenChanged() override;
    void OnTransformChanged() override;

  private:
    void Sync() const;
    void Apply();
    /// Places this element again in its parent whose rect is `parent`.
    void ApplyIn(const Rect &parent);
    void RectChanged();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 anchored_{0.0f};
    // The local x, y this transform last wrote; a different value means someone moved it directly.
    mutable Vector2 applied_{0.0f};
    mutable bool synced_ = false;
    // The parent as a rect transform (null when it is none), as found while no parent link anywhere changed.
    mutable const RectTransform *parentAsRect_ = nullptr;
    mutable uint64_t parentAsRectFrom_ = ~uint64_t{0};
    // Set when fields were read into an element not yet attached: the first placement change applies them.
    bool pendingApply_ = false;
    // The rect this element's children were last placed in: a child whose rect is still that one has its own
    // children in place already, so a change above it stops there.
    Rect childrenPlacedIn_{};
    bool childrenPlaced_ = false;
    static inline uint64_t rectChanges_ = 0;
};

} // namespace engine
