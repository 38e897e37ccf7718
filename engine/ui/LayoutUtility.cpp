/*
 * Answers how large an element wants to be by asking each of its enabled ILayoutElement parts and
 * settling their differences by priority. The three public methods differ only in the value they
 * read, and the preferred size is also held up to the min size. Nothing is cached, so each call
 * walks the object's components again.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The value of the highest-priority enabled part with an opinion; the largest among equals.
template <class Read> float LayoutProperty(RectTransform &rect, Read read, float fallback) {
    float value = fallback;
    // Starts far down so that ordinary negative priorities still beat the fallback.
    int priority = -1000000;
    for (Component *component : rect.gameObject().GetAllComponents()) {
        auto *element = ComponentCast<ILayoutElement>(component);
        if (!element)
            continue;
        if (auto *behaviour = ComponentCast<Behaviour>(component); behaviour && !behaviour->isActiveAndEnabled()) {
            continue;
        }
        const float v = read(*element);
        // A negative size means the part has no opinion; it must not claim the priority either, or
        // it would hide lower parts that do have one.
        if (v < 0)
            continue;
        const int p = element->layoutPriority();
        // A higher priority wins even with a smaller value: 50 at priority 0, then 30 and 40 at
        // priority 1, gives 40.
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority) {
            value = std::max(value, v);
        }
    }
    return value;
}

} // namespace

float LayoutUtility::GetMinSize(RectTransform &rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](ILayoutElement &e) { return e.minWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](ILayoutElement &e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(RectTransform &rect, int axis) {
    const float preferred = axis == 0 ? LayoutProperty(
                                            rect, [](ILayoutElement &e) { return e.preferredWidth(); }, 0)
                                      : LayoutProperty(
                                            rect, [](ILayoutElement &e) { return e.preferredHeight(); }, 0);
    // The two sizes may come from different parts, so a preferred size of 20 beside a min size of
    // 30 gives 30.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(RectTransform &rect, int axis) {
    return axis == 0 ? LayoutProperty(
                           rect, [](ILayoutElement &e) { return e.flexibleWidth(); }, 0)
                     : LayoutProperty(
                           rect, [](ILayoutElement &e) { return e.flexibleHeight(); }, 0);
}

} // namespace engine
