// Lays children out in a grid of equal cells.
#pragma once

#include "engine/math/MathTypes.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

/// Children in cells of one size, filled row by row or column by column from a chosen corner.
class GridLayoutGroup : public LayoutGroup {
  public:
    /// The corner the first cell sits in.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    /// The direction cells fill first.
    enum class Axis { Horizontal, Vertical };
    /// What fixes the number of columns or rows.
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    /// Columns or rows of a fixed constraint (at least 1 is used).
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void AddLayoutInputs(LayoutInputs &inputs) const override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        LayoutGroup::Fields(f);
        f("cellSize", cellSize);
        f("spacing", spacing);
        f("startCorner", startCorner);
        f("startAxis", startAxis);
        f("constraint", constraint);
        f("constraintCount", constraintCount);
    }

  private:
    int Count() const;
    int CellsThatFit(int axis) const;
};

} // namespace engine
