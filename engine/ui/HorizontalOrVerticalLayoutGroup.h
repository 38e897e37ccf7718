// Lays children out in a row or a column.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

/// Children one after another along its main axis, spaced, sized from their layout sizes when it controls
/// them, and sharing left-over space by their flexible sizes.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    /// Gap between neighbours.
    float spacing = 0;
    /// Children grow into left-over space along that axis.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    /// The group sets the children's sizes along that axis (else only their places).
    bool childControlWidth = false;
    bool childControlHeight = false;

    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
    void AddLayoutInputs(LayoutInputs &inputs) const override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        LayoutGroup::Fields(f);
        f("spacing", spacing);
        f("childForceExpandWidth", childForceExpandWidth);
        f("childForceExpandHeight", childForceExpandHeight);
        f("childControlWidth", childControlWidth);
        f("childControlHeight", childControlHeight);
    }

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);
    void ChildSizes(RectTransform &child, int axis, float &min, float &preferred, float &flexible) const;

    bool vertical_;
};

/// Children in a row, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

/// Children in a column, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

} // namespace engine
