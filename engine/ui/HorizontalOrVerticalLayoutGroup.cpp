/*
 * Lays children out in a line, with one routine per step serving both axes and both directions.
 * CalcAlongAxis sums the children's sizes into the group's totals, and SetChildrenAlongAxis later
 * reads those totals to share out the real size, so the calculation for an axis must come first.
 * Both get each child's figures from ChildSizes, which keeps measuring and placing in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform &child, int axis, float &min, float &preferred,
                                                 float &flexible) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // A child the group does not control has equal min and preferred sizes, so its slot never
        // shrinks below its own size.
        min = preferred = child.sizeDelta()[axis];
        flexible = 0;
    }
    // Forced expansion counts even for uncontrolled children: their slot grows while they keep
    // their size.
    if (expand)
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    const float paddingSum = axis == 0 ? padding.horizontal() : padding.vertical();
    // Across the main axis the largest child counts; along it the children add up.
    const bool across = vertical_ != (axis == 1);
    float totalMin = paddingSum;
    float totalPreferred = paddingSum;
    float totalFlexible = 0;
    const std::vector<RectTransform *> children = RectChildren();
    for (RectTransform *child : children) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, axis, min, preferred, flexible);
        if (across) {
            totalMin = std::max(min + paddingSum, totalMin);
            totalPreferred = std::max(preferred + paddingSum, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // Each child added a gap after itself, so the last one is taken off. Two children of min 50
    // with spacing 10 and padding 20 total 20 + 60 + 60 - 10 = 130.
    if (!across && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // A child may report a preferred size below its min, so the preferred total is raised to at
    // least the min total.
    SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = Rect().rect().size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool across = vertical_ != (axis == 1);
    const std::vector<RectTransform *> children = RectChildren();
    if (across) {
        const float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform *child : children) {
            float min = 0, preferred = 0, flexible = 0;
            ChildSizes(*child, axis, min, preferred, flexible);
            // With an inner size of 80, a child of min 20 and preferred 50 gets 50, or 80 if it is
            // flexible. If only 10 is left it still gets 20 and overflows. The inner max calls
            // keep clamp's upper bound from falling below min.
            const float space = std::clamp(inner, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            const float start = StartOffset(axis, space);
            if (control) {
                SetChildAlongAxis(*child, axis, start, space);
            } else {
                const float own = child->sizeDelta()[axis];
                SetChildAlongAxis(*child, axis, start + (space - own) * alignment, own);
            }
        }
        return;
    }
    float position = axis == 0 ? padding.left : padding.top;
    float flexibleShare = 0;
    // Space beyond the preferred total goes to flexible children by weight: a surplus of 100 over
    // weights 1 and 3 gives 25 and 75. With no weights the whole row or column is aligned instead,
    // and StartOffset takes its size without padding.
    const float surplus = size - TotalPreferred(axis);
    if (surplus > 0) {
        if (TotalFlexible(axis) == 0) {
            position =
                StartOffset(axis, TotalPreferred(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
        } else {
            flexibleShare = surplus / TotalFlexible(axis);
        }
    }
    // Between the min and preferred totals the children shrink together.
    float minToPreferred = 0;
    // Equal totals would divide by zero. With totals of 130 and 230 and a size of 180 the factor
    // is 0.5, so a child between 50 and 100 gets 75; below the min total it stays 0 and the
    // children overflow.
    if (TotalMin(axis) != TotalPreferred(axis)) {
        minToPreferred = std::clamp((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)), 0.0f, 1.0f);
    }
    for (RectTransform *child : children) {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, axis, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minToPreferred + flexible * flexibleShare;
        if (control) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            const float own = child->sizeDelta()[axis];
            // The child sits inside its slot by the alignment: 40 in a slot of 100 at 0.5 starts
            // 30 in.
            SetChildAlongAxis(*child, axis, position + (childSize - own) * alignment, own);
        }
        // Moves on by the slot, not the child's own size, so neighbours keep their places
        // whichever way the child is sized.
        position += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::AddLayoutInputs(LayoutInputs &inputs) const {
    LayoutGroup::AddLayoutInputs(inputs);
    inputs.Add(spacing);
    inputs.Add(childForceExpandWidth);
    inputs.Add(childForceExpandHeight);
    inputs.Add(childControlWidth);
    inputs.Add(childControlHeight);
}

} // namespace engine
