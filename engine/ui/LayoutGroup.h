// Base of the components that place and size their children.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

/// Space kept free inside a rect's edges.
struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("left", left);
        f("right", right);
        f("top", top);
        f("bottom", bottom);
    }
};

/// Places its active children (those not ignoring layout) inside its rect and reports the size that needs.
/// The layout rebuilder calls the four steps: widths bottom-up, then placement top-down, then heights alike.
class LayoutGroup : public Behaviour, public ILayoutElement {
  public:
    RectOffset padding;
    /// Where the children sit when they do not fill the rect.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Works out the sizes this group needs along x, from its children's.
    virtual void CalculateLayoutInputHorizontal() = 0;
    /// The same along y (after the widths are set).
    virtual void CalculateLayoutInputVertical() = 0;
    /// Places and sizes the children along x.
    virtual void SetLayoutHorizontal() = 0;
    /// Places and sizes the children along y.
    virtual void SetLayoutVertical() = 0;
    /// Appends the group's own settings the four steps read (padding, alignment, spacing, ...); a change of any
    /// of them lays the tree out again.
    virtual void AddLayoutInputs(LayoutInputs &inputs) const;

    float minWidth() override { return totalMin_[0]; }
    float preferredWidth() override { return totalPreferred_[0]; }
    float flexibleWidth() override { return totalFlexible_[0]; }
    float minHeight() override { return totalMin_[1]; }
    float preferredHeight() override { return totalPreferred_[1]; }
    float flexibleHeight() override { return totalFlexible_[1]; }

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("padding", padding);
        f("childAlignment", childAlignment);
    }

  protected:
    /// The group's own rect transform.
    RectTransform &Rect() const;
    /// The children that take part in layout, in order.
    std::vector<RectTransform *> RectChildren() const;
    /// Where content of this size (padding excluded) starts along an axis, from the left or top edge.
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    /// 0, 0.5 or 1 along an axis from the child alignment (y counts down from the top).
    float AlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    /// Puts a child `position` in from the left or top edge, with this size along the axis.
    static void SetChildAlongAxis(RectTransform &child, int axis, float position, float size);
    float TotalMin(int axis) const { return totalMin_[axis]; }
    float TotalPreferred(int axis) const { return totalPreferred_[axis]; }
    float TotalFlexible(int axis) const { return totalFlexible_[axis]; }

  private:
    std::array<float, 2> totalMin_{0, 0};
    std::array<float, 2> totalPreferred_{0, 0};
    std::array<float, 2> totalFlexible_{0, 0};
};

} // namespace engine
