#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"

namespace engine {
namespace {

// The point of the parent's rect that the anchored position is measured from.
Vector2 AnchorReference(const Rect &parent, const Vector2 &anchorMin, const Vector2 &anchorMax, const Vector2 &pivot) {
    return Vector2(parent.x, parent.y) + parent.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

} // namespace

Rect RectTransform::parentRect() const {
    // A parent is replaced by another transform only through a change of parent links (which re-parenting, a
    // transform taking over and a new sibling order all count).
    const uint64_t parents = parentChanges();
    if (parents != parentAsRectFrom_) {
        parentAsRect_ = ComponentCast<const RectTransform>(parent());
        parentAsRectFrom_ = parents;
    }
    return parentAsRect_ ? parentAsRect_->rect() : Rect{};
}

Rect RectTransform::rect() const {
    const Vector2 size = parentRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Sync() const {
    // Values read from a file and not yet applied are the truth; the local position is still the default.
    if (pendingApply_)
        return;
    const Vector2 local(localPosition());
    if (!synced_ || local != applied_) {
        anchored_ = local - AnchorReference(parentRect(), anchorMin_, anchorMax_, pivot_);
        applied_ = local;
        synced_ = true;
    }
}

void RectTransform::Apply() { ApplyIn(parentRect()); }

void RectTransform::ApplyIn(const Rect &parent) {
    const Vector2 local = AnchorReference(parent, anchorMin_, anchorMax_, pivot_) + anchored_;
    applied_ = local;
    synced_ = true;
    if (IsAttached())
        pendingApply_ = false;
    if (Vector2(localPosition()) != local)
        SetLocalPosition({local, localPosition().z});
}

void RectTransform::RectChanged() {
    ++rectChanges_;
    const Rect own = rect();
    childrenPlacedIn_ = own;
    childrenPlaced_ = true;
    for (Transform *child : children()) {
        if (auto *rectChild = ComponentCast<RectTransform>(child)) {
            rectChild->Sync();
            rectChild->ApplyIn(own);
            // An element's rect follows from its parent's size and its own anchors, pivot and size, and each of
            // its own setters places its children again; one whose rect is unchanged needs nothing further down
            // (a sibling added or removed, a move that kept the size).
            if (!rectChild->childrenPlaced_ || !(rectChild->rect() == rectChild->childrenPlacedIn_))
                rectChild->RectChanged();
        }
    }
}

void RectTransform::OnChildrenChanged() { RectChanged(); }

void RectTransform::OnTransformChanged() {
    if (!pendingApply_ || !IsAttached())
        return;
    pendingApply_ = false;
    Apply();
    RectChanged();
}

void RectTransform::SetAnchorMin(const Vector2 &anchor) {
    if (anchor == anchorMin_)
        return;
    Sync();
    anchorMin_ = anchor;
    Apply();
    RectChanged();
}

void RectTransform::SetAnchorMax(const Vector2 &anchor) {
    if (anchor == anchorMax_)
        return;
    Sync();
    anchorMax_ = anchor;
    Apply();
    RectChanged();
}

void RectTransform::SetPivot(const Vector2 &pivot) {
    if (pivot == pivot_)
        return;
    Sync();
    pivot_ = pivot;
    Apply();
    RectChanged();
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(const Vector2 &position) {
    Sync();
    anchored_ = position;
    Apply();
}

Vector3 RectTransform::anchoredPosition3D() const { return {anchoredPosition(), localPosition().z}; }

void RectTransform::SetAnchoredPosition3D(const Vector3 &position) {
    Sync();
    anchored_ = Vector2(position);
    const Vector2 local = AnchorReference(parentRect(), anchorMin_, anchorMax_, pivot_) + anchored_;
    applied_ = local;
    SetLocalPosition({local, position.z});
}

void RectTransform::SetSizeDelta(const Vector2 &size) {
    if (size == sizeDelta_)
        return;
    Sync();
    sizeDelta_ = size;
    RectChanged();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(const Vector2 &offset) {
    const Vector2 delta = offset - offsetMin();
    sizeDelta_ -= delta;
    anchored_ += delta * (Vector2(1.0f) - pivot_);
    Apply();
    RectChanged();
}

void RectTransform::SetOffsetMax(const Vector2 &offset) {
    const Vector2 delta = offset - offsetMax();
    sizeDelta_ += delta;
    anchored_ += delta * pivot_;
    Apply();
    RectChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 delta = sizeDelta_;
    delta[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Sync();
    const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    const float anchor = farEdge ? 1.0f : 0.0f;
    const float anchored = farEdge ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    // Layout groups place every child each frame; an unchanged place must not re-lay the subtree.
    if (anchorMin_[axis] == anchor && anchorMax_[axis] == anchor && sizeDelta_[axis] == size &&
        anchored_[axis] == anchored)
        return;
    anchorMin_[axis] = anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    anchored_[axis] = anchored;
    Apply();
    RectChanged();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3 &corner : corners)
        corner = TransformPoint(corner);
    return corners;
}

bool RectTransform::ContainsWorldPoint(const Vector2 &point) const {
    // Back into local space on the element's own plane: a ray along the world z through the point.
    // A collapsed element (a zero scale somewhere above) covers nothing.
    if (std::abs(glm::determinant(glm::mat2(localToWorldMatrix()))) < 1e-12f)
        return false;
    const Matrix4x4 toLocal = worldToLocalMatrix();
    const Vector3 origin = Vector3(toLocal * Vector4(point, 0.0f, 1.0f));
    const Vector3 direction = Vector3(toLocal * Vector4(0.0f, 0.0f, 1.0f, 0.0f));
    if (std::abs(direction.z) < 1e-6f)
        return false;
    const Vector3 hit = origin - direction * (origin.z / direction.z);
    return rect().Contains(Vector2(hit));
}

} // namespace engine
