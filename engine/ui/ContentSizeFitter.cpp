/*
 * Resizes the object's own rect along one axis to the minimum or preferred size that LayoutUtility
 * reports, leaving it alone when that axis is unconstrained or the transform is not a
 * RectTransform.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/TypeCast.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
    auto *rect = ComponentCast<RectTransform>(&transform());
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!rect || mode == FitMode::Unconstrained)
        return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

} // namespace engine
