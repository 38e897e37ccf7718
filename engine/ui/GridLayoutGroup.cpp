/*
 * Works out how many columns and rows of equal cells the children need, reports the size that
 * takes, and then places each child. The horizontal pass only sizes the children; the vertical
 * pass sets their positions on both axes. A flexible grid derives its counts from the group's
 * current rect, so the width must be settled before the vertical input is calculated.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Rounds up: 7 children at 3 per line make 3 lines. The divisor must be positive, which Count and
// CellsThatFit ensure by returning at least 1.
int CeilDiv(int count, int per) { return (count + per - 1) / per; }

} // namespace

int GridLayoutGroup::Count() const { return std::max(constraintCount, 1); }

int GridLayoutGroup::CellsThatFit(int axis) const {
    const float step = cellSize[axis] + spacing[axis];
    // A step of zero or less would break the division below, so the count becomes a large number
    // that SetLayoutVertical later clamps to the children there are.
    if (step <= 0)
        return 1 << 20;
    const float inner = Rect().rect().size()[axis] - (axis == 0 ? padding.horizontal() : padding.vertical());
    // One spacing is added because n cells have only n - 1 gaps: an inner size of 320 with cells
    // of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps a rounding error from losing a
    // cell that just fits.
    return std::max(1, static_cast<int>(std::floor((inner + spacing[axis] + 0.001f) / step)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    const int n = static_cast<int>(RectChildren().size());
    int minColumns = 1;
    // A flexible grid can narrow to one column but prefers a roughly square shape: 10 children ask
    // for 4 columns.
    int preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = Count();
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, Count());
    }
    auto width = [&](int columns) { return padding.horizontal() + (cellSize.x + spacing.x) * columns - spacing.x; };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(RectChildren().size());
    // This start value stands for a fixed row count; the other two constraints replace it.
    int rows = Count();
    if (constraint == Constraint::FixedColumnCount) {
        rows = CeilDiv(n, Count());
    } else if (constraint == Constraint::Flexible) {
        rows = CeilDiv(n, CellsThatFit(0));
    }
    const float height = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // Cells are placed once both axes are known; here every child only takes the cell size.
    for (RectTransform *child : RectChildren()) {
        child->SetAnchorMin({0, 1});
        child->SetAnchorMax({0, 1});
        child->SetSizeDelta(cellSize);
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    const std::vector<RectTransform *> children = RectChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0)
        return;
    int columns = 1;
    int rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = Count();
        rows = CeilDiv(n, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = Count();
        columns = CeilDiv(n, rows);
    } else {
        columns = CellsThatFit(0);
        rows = CellsThatFit(1);
    }
    int perLine = 0;
    int usedColumns = 0;
    int usedRows = 0;
    if (startAxis == Axis::Horizontal) {
        perLine = columns;
        // The block is measured by the cells in use, so 2 children with room for 5 columns are
        // aligned as 2. The early return for no children keeps the upper bounds at 1 or more, as
        // clamp needs.
        usedColumns = std::clamp(columns, 1, n);
        usedRows = std::clamp(rows, 1, CeilDiv(n, perLine));
    } else {
        perLine = rows;
        usedRows = std::clamp(rows, 1, n);
        usedColumns = std::clamp(columns, 1, CeilDiv(n, perLine));
    }
    const Vector2 required(usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                           usedRows * cellSize.y + (usedRows - 1) * spacing.y);
    const Vector2 start(StartOffset(0, required.x), StartOffset(1, required.y));
    const int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        int x = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int y = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // The corner's number is read as two bits, right and lower, so the order of the enum
        // matters. In 3 columns child 5 has x = 2, y = 1; from the upper right its x becomes 0.
        if (corner % 2 == 1)
            x = usedColumns - 1 - x;
        if (corner / 2 == 1)
            y = usedRows - 1 - y;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

void GridLayoutGroup::AddLayoutInputs(LayoutInputs &inputs) const {
    LayoutGroup::AddLayoutInputs(inputs);
    inputs.Add(cellSize);
    inputs.Add(spacing);
    inputs.Add(startCorner);
    inputs.Add(startAxis);
    inputs.Add(constraint);
    inputs.Add(constraintCount);
}

} // namespace engine
