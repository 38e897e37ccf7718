/*
 * Shared working parts of a layout group: it picks the children that take part, turns the
 * alignment into a start offset and writes positions to child rects. Axis 0 is x and axis 1 is y
 * throughout. Totals stored by SetLayoutInputForAxis are what the group reports as its own min,
 * preferred and flexible sizes.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform &LayoutGroup::Rect() const { return dynamic_cast<RectTransform &>(transform()); }

std::vector<RectTransform *> LayoutGroup::RectChildren() const {
    std::vector<RectTransform *> children;
    for (Transform *child : transform().children()) {
        auto *rect = ComponentCast<RectTransform>(child);
        if (!rect || !rect->gameObject().activeInHierarchy())
            continue;
        // ignoreLayout counts only while its LayoutElement is enabled; a disabled one leaves the
        // child in the layout.
        const auto *element = rect->GetComponent<LayoutElement>();
        if (element && element->isActiveAndEnabled() && element->ignoreLayout)
            continue;
        children.push_back(rect);
    }
    return children;
}

void LayoutGroup::AddLayoutInputs(LayoutInputs &inputs) const {
    inputs.Add(padding.left);
    inputs.Add(padding.right);
    inputs.Add(padding.top);
    inputs.Add(padding.bottom);
    inputs.Add(childAlignment);
}

// The enum value is read as a 3 by 3 grid: value 5 gives 5 % 3 = 2, so 1 along x, and 5 / 3 = 1,
// so 0.5 along y.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int anchor = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
}

// With 200 available, 10 of padding on each side and content of 100, 80 is left over; centred, the
// start is 10 + 40 = 50. Content too large makes the remainder negative, so any alignment but 0
// starts before the padding.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = Rect().rect().size()[axis];
    return (axis == 0 ? padding.left : padding.top) + (available - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform &child, int axis, float position, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position,
                                        size);
}

} // namespace engine
