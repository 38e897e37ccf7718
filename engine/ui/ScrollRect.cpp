/*
 * Moves content under a viewport in two phases. Pointer events place the content from where the
 * drag began, while LateUpdate samples its speed; after release, LateUpdate spends that speed on
 * gliding or springs the content back to an edge. Both phases ask Offset how far the content is
 * out of place, and both move it through SetContentPosition, which keeps locked axes still and
 * tells the listeners. Edges are compared in the view's local space.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// How far content pulled past an edge by `overStretch` really goes: less and less the further it is pulled.
float RubberDelta(float overStretch, float viewSize) {
    // Also keeps the division below from meeting a zero view size. With a view of 100, a pull of
    // 100 gives (1 - 1/1.55) * 100, about 35.5, and no pull ever reaches the full 100.
    if (viewSize <= 0)
        return 0;
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

} // namespace

// Falls back to this object's own transform, and gives null when that is not a RectTransform, so
// callers check the result.
RectTransform *ScrollRect::View() const {
    if (RectTransform *view = viewport.Get())
        return view;
    return dynamic_cast<RectTransform *>(&transform());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform *view = View();
    if (!view)
        return {};
    const Rect r = view->rect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform *view = View();
    const RectTransform *moved = content.Get();
    if (!view || !moved)
        return {};
    // Starts inside out, so the first corner sets both min and max.
    Bounds b{Vector2(INFINITY), Vector2(-INFINITY)};
    for (const Vector3 &corner : moved->GetWorldCorners()) {
        // Going through world space brings the content's own scale and rotation into the box,
        // which can then be compared with ViewBounds.
        const Vector2 local(view->InverseTransformPoint(corner));
        b.min = glm::min(b.min, local);
        b.max = glm::max(b.max, local);
    }
    return b;
}

// Gives the correction that would put the content back in place after a further move by `delta`;
// zero means nothing to correct. With a view from 0 to 100 and content from 20 to 150 on x, the
// left edge shows a gap and the result is -20.
Vector2 ScrollRect::Offset(const Vector2 &delta) const {
    Vector2 offset(0.0f);
    if (movementType == MovementType::Unrestricted)
        return offset;
    const Bounds view = ViewBounds();
    Bounds box = ContentBounds();
    box.min += delta;
    box.max += delta;
    for (int axis = 0; axis < 2; ++axis) {
        // A locked axis is never corrected, because SetContentPosition would refuse the move
        // anyway.
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical))
            continue;
        const float viewSize = view.max[axis] - view.min[axis];
        const float size = box.max[axis] - box.min[axis];
        if (size <= viewSize) {
            // Short content rests at the start edge: the left one, or the top one.
            offset[axis] = axis == 0 ? view.min[0] - box.min[0] : view.max[1] - box.max[1];
        } else if (box.min[axis] > view.min[axis]) {
            offset[axis] = view.min[axis] - box.min[axis];
        } else if (box.max[axis] < view.max[axis]) {
            offset[axis] = view.max[axis] - box.max[axis];
        }
    }
    return offset;
}

float ScrollRect::UnitsPerPixel() const {
    const RectTransform *view = View();
    if (!view)
        return 1.0f;
    // The y scale serves both axes. At a scale of 2, a pointer move of 20 pixels becomes 10 units;
    // a scale near zero falls back to 1 instead of dividing by it.
    const float scale = view->lossyScale().y;
    return std::abs(scale) > 1e-6f ? 1.0f / scale : 1.0f;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform *moved = content.Get();
    if (!moved)
        return;
    const Vector2 now = moved->anchoredPosition();
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    // Listeners hear only of real moves, so a frame that leaves the content where it was stays
    // silent.
    if (position == now)
        return;
    moved->SetAnchoredPosition(position);
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
    const Bounds view = ViewBounds();
    const Bounds box = ContentBounds();
    Vector2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // The distance the content can travel. Content 300 tall in a view of 100 has 200 of room;
        // with its bottom 50 below the view's, the position is 50 / 200 = 0.25.
        const float room = (box.max[axis] - box.min[axis]) - (view.max[axis] - view.min[axis]);
        // With no room to travel the ratio has no meaning, so the result is simply 0 or 1.
        out[axis] = std::abs(room) < 1e-4f ? (view.min[axis] > box.min[axis] ? 1.0f : 0.0f)
                                           : (view.min[axis] - box.min[axis]) / room;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vector2 &position) {
    RectTransform *moved = content.Get();
    if (!moved)
        return;
    const Bounds view = ViewBounds();
    const Bounds box = ContentBounds();
    Vector2 target = moved->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float room = (box.max[axis] - box.min[axis]) - (view.max[axis] - view.min[axis]);
        // The inverse of normalizedPosition: 0.25 of 200 units of room puts the content's min 50
        // below the view's min.
        const float wantedMin = view.min[axis] - position[axis] * room;
        target[axis] += wantedMin - box.min[axis];
    }
    SetContentPosition(target);
    // Ends any glide, which would otherwise carry the content away from the requested position.
    velocity_ = Vector2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData &data) {
    if (!isActiveAndEnabled() || !content)
        return;
    dragging_ = true;
    velocity_ = Vector2(0.0f);
    pointerStart_ = data.position;
    contentStart_ = content->anchoredPosition();
    // Makes the first speed sample in LateUpdate cover movement of this drag only.
    previous_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData &data) {
    if (!dragging_ || !content)
        return;
    const Vector2 moved = (data.position - pointerStart_) * UnitsPerPixel();
    // Measured from the drag's start, not the last event, so the damping below is applied once to
    // the whole pull and does not build up.
    Vector2 position = contentStart_ + moved;
    // Offset expects a move relative to where the content is now, hence the subtraction.
    const Vector2 offset = Offset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis) {
            // Adding the offset put the content exactly at the edge; this lets it out again by the
            // damped amount. Pulled 100 too far right in a view of 100, the offset is -100 and the
            // content ends about 35.5 past the edge.
            if (offset[axis] != 0)
                position[axis] -= RubberDelta(offset[axis], view.max[axis] - view.min[axis]);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData &) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform *moved = content.Get();
    if (!moved)
        return;
    const float dt = Time::unscaledDeltaTime();
    // The speed sample below divides by dt.
    if (dt <= 0)
        return;
    const Vector2 offset = Offset(Vector2(0.0f));
    if (!dragging_ && (offset != Vector2(0.0f) || velocity_ != Vector2(0.0f))) {
        Vector2 position = moved->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Beyond an edge the spring takes over from gliding. It starts from the current
            // velocity, so a fast glide runs on smoothly before turning back.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity,
                                                   Mathf::Infinity, dt);
                velocity_[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 is 135 after one second however many frames that took. Speeds below 1 are
                // cut to zero, since decay alone would only approach it.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < 1.0f)
                    velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        // Corrects the new position before it is applied, so clamped content does not show a gap
        // for a frame.
        if (movementType == MovementType::Clamped)
            position += Offset(position - moved->anchoredPosition());
        SetContentPosition(position);
    }
    if (dragging_ && inertia) {
        const Vector2 now = moved->anchoredPosition();
        // Blends towards the latest speed to even out jerky pointer input. At 60 frames per second
        // the new sample weighs about 0.17; from 0.1 seconds per frame it replaces the old value
        // entirely.
        velocity_ = glm::mix(velocity_, (now - previous_) / dt, std::min(1.0f, dt * 10.0f));
    }
    // Saved last, so the next frame's sample spans exactly one frame of movement.
    previous_ = moved->anchoredPosition();
}

} // namespace engine
