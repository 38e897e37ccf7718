/*
 * Reduces the enabled masks on an object and its ancestors to one rectangle by walking up the
 * parent links and intersecting each mask's corner bounds, while a bool carried alongside tells
 * whether that rectangle holds a clip yet.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

/// Folds the clips of the enabled masks from `object` up to the root into `out`.
bool Accumulate(const GameObject *object, Rect &out) {
    bool clipped = false;
    for (; object; object = object->transform().parent() ? &object->transform().parent()->gameObject() : nullptr)
        clipped = RectMask2D::Narrow(*object, out, clipped);
    return clipped;
}

} // namespace

bool RectMask2D::ClipRect(Rect &out) const {
    const auto *rect = ComponentCast<const RectTransform>(&transform());
    if (!rect)
        return false;
    const auto c = rect->GetWorldCorners();
    // Rotation or a negative scale can make any corner the leftmost or lowest, so all four are
    // compared.
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool RectMask2D::Narrow(const GameObject &object, Rect &clip, bool clipped, std::vector<const RectMask2D *> *used) {
    for (const RectMask2D *mask : object.GetComponents<RectMask2D>()) {
        Rect r;
        if (!mask->enabled() || !mask->ClipRect(r))
            continue;
        // Until a first mask applies, `clip` holds nothing meaningful, so that mask's rect
        // replaces it instead of being intersected.
        clip = clipped ? Intersect(clip, r) : r;
        clipped = true;
        if (used)
            used->push_back(mask);
    }
    return clipped;
}

bool RectMask2D::ClipFor(const GameObject &object, Rect &out) { return Accumulate(&object, out); }

bool RectMask2D::ClipAbove(const GameObject &object, Rect &out) {
    const Transform *parent = object.transform().parent();
    return parent && Accumulate(&parent->gameObject(), out);
}

bool RectMask2D::PassesMasks(const GameObject &object, const Vector2 &screenPoint) {
    Rect clip;
    // The order matters: `clip` is filled only when ClipFor returns true, so an unmasked object
    // passes without reading it.
    return !ClipFor(object, clip) || clip.Contains(screenPoint);
}

Rect RectMask2D::Intersect(const Rect &a, const Rect &b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Spans 0 to 10 and 20 to 30 give x0 = 20 and x1 = 10; the width of -10 becomes 0.
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

} // namespace engine
