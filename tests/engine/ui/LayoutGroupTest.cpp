/*
 * Checks where layout groups, size fitters and layout elements put their children. The first set
 * of tests builds one group under a canvas, runs a layout pass and compares edges and sizes with
 * numbers worked out by hand. Passes are started by a forced rebuild, by a canvas refresh or by
 * stepping a frame. The second set keeps two equal trees, one laid out by the canvas when
 * something changed and one in full each time, and expects equal places after a chain of edits, so
 * it needs no hand-made numbers.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// Supplies a canvas with one empty 400 by 100 group. A test adds the layout component it is about
// and then the children, whose order of creation is their order in the layout.
class LayoutGroupTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Canvas::SetScreenSize({1280, 720});
        GameObject &root = GameObject::Create("UICanvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        GameObject &go = GameObject::Create("Group", &root.transform());
        group = &go.AddComponent<RectTransform>();
        group->SetSizeDelta({400, 100});
    }

    // The 30 by 30 start size differs from what the tests expect on the axes a group controls, so
    // a group that did nothing would be noticed. Sizes wanted from the layout go into the
    // LayoutElement instead.
    RectTransform &Child(const char *name, float preferredWidth, float minWidth = -1) {
        GameObject &go = GameObject::Create(name, group);
        auto &rect = go.AddComponent<RectTransform>();
        rect.SetSizeDelta({30, 30});
        auto &element = go.AddComponent<LayoutElement>();
        element.preferredWidthValue = preferredWidth;
        element.minWidthValue = minWidth;
        return rect;
    }
    // Left edge and width of a child, from its parent's left edge.
    static std::pair<float, float> Span(const RectTransform &child) {
        const auto *parent = dynamic_cast<const RectTransform *>(child.parent());
        return {child.localPosition().x + child.rect().x - parent->rect().x, child.rect().width};
    }
    // Top edge and height of a child, down from its parent's top edge.
    static std::pair<float, float> Drop(const RectTransform &child) {
        const auto *parent = dynamic_cast<const RectTransform *>(child.parent());
        return {parent->rect().yMax() - (child.localPosition().y + child.rect().yMax()), child.rect().height};
    }

    Canvas *canvas = nullptr;
    RectTransform *group = nullptr;
};

TEST_F(LayoutGroupTest, RowPlacesChildrenByPreferredSizeAndAlignment) {
    auto &row = group->gameObject().AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom. Together with two gaps of 5 and children of 50, 100
    // and 50, the row wants 20 + 10 + 200 = 230 units.
    row.padding = {10, 10, 5, 5};
    row.spacing = 5;
    row.childControlWidth = true;
    row.childForceExpandWidth = false;
    row.childControlHeight = true;
    RectTransform *children[] = {&Child("A", 50, 20), &Child("B", 100, 20), &Child("C", 50, 20)};

    struct Case {
        TextAnchor alignment;
        float groupWidth;
        std::array<std::pair<float, float>, 3> spans;
    };
    // Padding and gaps are part of both totals and cancel out, so this is the share of the way
    // from minimum to preferred that each child gets: 60 / 140, about 0.43. A becomes 32.9 wide
    // and B 54.3, and the three children fill the 120 units left in a 150-wide group.
    const float shrink = (150.0f - 90) / (230 - 90); // between the min (90) and preferred (230) totals
    // At 400 wide there are 170 units to spare. Alignment alone decides where they go: the first
    // child starts at 10, at 10 + 85 or at 10 + 170.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 400, {{{10, 50}, {65, 100}, {170, 50}}}},
        {TextAnchor::MiddleCenter, 400, {{{95, 50}, {150, 100}, {255, 50}}}},
        {TextAnchor::UpperRight, 400, {{{180, 50}, {235, 100}, {340, 50}}}},
        {TextAnchor::UpperLeft,
         150,
         {{{10, 20 + 30 * shrink},
           {15 + 20 + 30 * shrink, 20 + 80 * shrink},
           {150 - 10 - (20 + 30 * shrink), 20 + 30 * shrink}}}},
    };
    for (const Case &c : cases) {
        row.childAlignment = c.alignment;
        // The width is set for each case, since the last one squeezes the row below its preferred
        // 230.
        group->SetSizeDelta({c.groupWidth, 100});
        LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Span(*children[i]).first, c.spans[i].first, 0.01f) << "child " << i;
            EXPECT_NEAR(Span(*children[i]).second, c.spans[i].second, 0.01f) << "child " << i;
            // Heights are controlled and expanded: the inner height of the row.
            EXPECT_NEAR(Drop(*children[i]).first, 5, 0.01f);
            EXPECT_NEAR(Drop(*children[i]).second, 90, 0.01f);
        }
    }
    // The group is still 150 wide from the last case, so these totals are shown not to depend on
    // the room it has.
    EXPECT_FLOAT_EQ(row.preferredWidth(), 230);
    EXPECT_FLOAT_EQ(row.minWidth(), 90);
}

// The canvas lays its tree out every frame: children coming, moving among their siblings and going, and the group
// itself switched off and on, all show at the next frame.
TEST_F(LayoutGroupTest, RowFollowsItsChildrenAndItsOwnSwitchFromFrameToFrame) {
    auto &row = group->gameObject().AddComponent<HorizontalLayoutGroup>();
    row.spacing = 10;
    row.childControlWidth = true;
    row.childForceExpandWidth = false;
    RectTransform &a = Child("A", 50);
    RectTransform &b = Child("B", 60);
    // Left edges in the order given, which the caller must keep the same as the sibling order. The
    // widths and gaps are small whole numbers, so the floats can be compared exactly.
    auto lefts = [](std::initializer_list<const RectTransform *> children) {
        std::vector<float> out;
        for (const RectTransform *c : children)
            out.push_back(Span(*c).first);
        return out;
    };
    Engine::StepFrame(0.02);
    EXPECT_EQ(lefts({&a, &b}), (std::vector<float>{0, 60}));

    // The new child starts after both others and their gaps: 50 + 10 + 60 + 10 = 130.
    RectTransform &c = Child("C", 20);
    Engine::StepFrame(0.02);
    EXPECT_EQ(lefts({&a, &b, &c}), (std::vector<float>{0, 60, 130}));

    // With C in front, A starts at 20 + 10 = 30 and B at 30 + 50 + 10 = 90.
    c.SetSiblingIndex(0);
    Engine::StepFrame(0.02);
    EXPECT_EQ(lefts({&c, &a, &b}), (std::vector<float>{0, 30, 90}));

    // An inactive child gives up its gap as well as its width, so B closes up to 30.
    a.gameObject().SetActive(false);
    Engine::StepFrame(0.02);
    EXPECT_EQ(lefts({&c, &b}), (std::vector<float>{0, 30}));

    row.SetEnabled(false);
    // Changed while the group is off: B would jump to 20 at the next frame if the group still
    // placed children. It does so once the group is on again.
    row.spacing = 0;
    Engine::StepFrame(0.02);
    EXPECT_EQ(lefts({&c, &b}), (std::vector<float>{0, 30})) << "a switched-off group places nothing";
    row.SetEnabled(true);
    Engine::StepFrame(0.02);
    EXPECT_EQ(lefts({&c, &b}), (std::vector<float>{0, 20}));

    // The reference c is dead after this call and must not be used below.
    Object::DestroyImmediate(&c.gameObject());
    Engine::StepFrame(0.02);
    EXPECT_EQ(lefts({&b}), (std::vector<float>{0}));
}

TEST_F(LayoutGroupTest, FlexibleChildrenShareTheSpaceLeftOver) {
    auto &row = group->gameObject().AddComponent<HorizontalLayoutGroup>();
    row.childControlWidth = true;
    row.childForceExpandWidth = false;
    RectTransform &fixed = Child("Fixed", 100);
    RectTransform &wide = Child("Wide", 50);
    // Fixed, Wide and Narrow prefer 200 of the 400 units. The other 200 are shared 3 to 1, which
    // adds 150 to Wide and 50 to Narrow, and Narrow then starts at 100 + 200 = 300. Fixed has no
    // flexible width and forced expansion is off, so it stays at 100.
    wide.GetComponent<LayoutElement>()->flexibleWidthValue = 3;
    RectTransform &narrow = Child("Narrow", 50);
    narrow.GetComponent<LayoutElement>()->flexibleWidthValue = 1;
    // Ignored and inactive children take no part.
    RectTransform &ignored = Child("Ignored", 500);
    ignored.GetComponent<LayoutElement>()->ignoreLayout = true;
    // Counting either of the 500-wide children would leave no spare room, and the widths below
    // would come out differently.
    Child("Hidden", 500).gameObject().SetActive(false);
    const Vector3 ignoredBefore = ignored.localPosition();

    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    EXPECT_FLOAT_EQ(Span(fixed).second, 100);
    EXPECT_FLOAT_EQ(Span(wide).second, 50 + 150);
    EXPECT_FLOAT_EQ(Span(narrow).second, 50 + 50);
    EXPECT_FLOAT_EQ(Span(narrow).first, 300);
    EXPECT_EQ(ignored.localPosition(), ignoredBefore);
}

// A wrapped text's height depends on its width, so the column has to settle widths before it asks
// for heights, and the fitter can size the group after that.
TEST_F(LayoutGroupTest, ColumnOfWrappedLabelsFitsItsHeight) {
    auto &column = group->gameObject().AddComponent<VerticalLayoutGroup>();
    column.padding = {0, 0, 10, 10};
    column.spacing = 4;
    column.childControlWidth = true;
    column.childControlHeight = true;
    // With expansion on, labels could be stretched beyond their text; off, their heights can be
    // compared with line heights.
    column.childForceExpandHeight = false;
    auto &fitter = group->gameObject().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // The width of 120 is what makes the second line wrap. The height of 10 is a throwaway that
    // the fitter replaces.
    group->SetSizeDelta({120, 10});

    const char *lines[] = {"Short", "A longer line that has to wrap"};
    std::vector<Text *> labels;
    for (const char *line : lines) {
        GameObject &go = GameObject::Create("Label", group);
        go.AddComponent<RectTransform>();
        auto &text = go.AddComponent<Text>();
        text.fontSize = 20;
        text.SetText(line);
        labels.push_back(&text);
    }
    canvas->Refresh(); // the canvas runs the layout of its tree
    // The expected line height is asked from the same shared text layout the labels use, at their
    // font size, so no font measure is written into the test.
    TextSettings size20;
    size20.fontSize = 20;
    const float lineHeight = Text::SharedLayout().LineHeight(size20);
    const auto &first = labels[0]->rectTransform();
    const auto &second = labels[1]->rectTransform();
    EXPECT_NEAR(first.rect().width, 120, 0.01f);
    EXPECT_NEAR(Drop(first).second, lineHeight, 0.01f);
    // More than one and a half lines high means that the text did wrap, without fixing the number
    // of lines.
    EXPECT_GT(Drop(second).second, 1.5f * lineHeight);
    EXPECT_NEAR(Drop(second).first, 10 + lineHeight + 4, 0.01f);
    // Top padding, first label, gap, second label and bottom padding, in that order.
    EXPECT_NEAR(group->rect().height, 10 + lineHeight + 4 + Drop(second).second + 10, 0.01f);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Five cells in two columns make three rows. Cell plus gap is 60 across and 45 down, so with 5 of
// padding the columns start at 5 and 65 and the rows at 5, 50 and 95. The rows need 135 units and
// the group is 100 high; the cells keep their places all the same and run over the edge.
TEST_F(LayoutGroupTest, GridFillsCellsFromItsStartCorner) {
    auto &grid = group->gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {50, 40};
    grid.spacing = {10, 5};
    grid.padding = {5, 0, 5, 0};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 2;
    std::vector<RectTransform *> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&Child("Cell", -1));

    struct Case {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        // Left and top edge of the cells in sibling order. From the lower right corner the fifth
        // cell lands alone in the top row, at 65, 5; along the vertical axis a column of three is
        // filled before the next one begins.
        std::array<std::pair<float, float>, 5> leftTop;
    };
    const Case cases[] = {
        {GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal,
         {{{5, 5}, {65, 5}, {5, 50}, {65, 50}, {5, 95}}}},
        {GridLayoutGroup::Corner::LowerRight,
         GridLayoutGroup::Axis::Horizontal,
         {{{65, 95}, {5, 95}, {65, 50}, {5, 50}, {65, 5}}}},
        {GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Vertical,
         {{{5, 5}, {5, 50}, {5, 95}, {65, 5}, {65, 50}}}},
    };
    for (const Case &c : cases) {
        grid.startCorner = c.corner;
        grid.startAxis = c.axis;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(Span(*cells[i]).first, c.leftTop[i].first, 0.01f) << "cell " << i;
            EXPECT_NEAR(Drop(*cells[i]).first, c.leftTop[i].second, 0.01f) << "cell " << i;
            EXPECT_NEAR(Span(*cells[i]).second, 50, 0.01f);
        }
    }
    // Padding plus two steps of 60, less the gap after the last column: 115, which is where the
    // second column ends.
    EXPECT_FLOAT_EQ(grid.preferredWidth(), 5 + 2 * 60 - 10);
    EXPECT_FLOAT_EQ(grid.preferredHeight(), 5 + 3 * 45 - 5);

    // Without a constraint as many columns as fit; a count of 0 is read as 1.
    grid.constraint = GridLayoutGroup::Constraint::Flexible;
    // The loop left the grid filling by columns, so axis and corner are put back before the next
    // checks.
    grid.startAxis = GridLayoutGroup::Axis::Horizontal;
    grid.startCorner = GridLayoutGroup::Corner::UpperLeft;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    // The 395 units inside the padding hold six columns of 50 with gaps of 10, so all five cells
    // fit in one row and the last starts at 245.
    EXPECT_NEAR(Span(*cells[4]).first, 5 + 4 * 60, 0.01f);
    EXPECT_NEAR(Drop(*cells[4]).first, 5, 0.01f);
    grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
    // Read as one row, this spreads the five cells side by side, with the fifth at 245 again.
    grid.constraintCount = 0;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*group);
    EXPECT_NEAR(Drop(*cells[4]).first, 5, 0.01f);
    EXPECT_NEAR(Span(*cells[4]).first, 5 + 4 * 60, 0.01f);
}

// Two equal trees: the canvas lays one out as it does every frame (only when something changed), the other is laid
// out in full every frame. After each change both must place every element alike.
class ChangedLayoutTest : public testsupport::EngineFixture {
  protected:
    // Handles to the parts that the steps edit. The same edit can be applied to either tree
    // through them, without looking elements up by name.
    struct Twin {
        RectTransform *root = nullptr;
        RectTransform *panel = nullptr;
        VerticalLayoutGroup *column = nullptr;
        ContentSizeFitter *columnFit = nullptr;
        Text *label = nullptr;
        HorizontalLayoutGroup *row = nullptr;
        std::vector<RectTransform *> cells;
        LayoutElement *firstCell = nullptr;
        GridLayoutGroup *grid = nullptr;
    };

    static RectTransform &Element(const char *name, Transform *parent) {
        return GameObject::Create(name, parent).AddComponent<RectTransform>();
    }

    static RectTransform &Cell(const char *name, Transform *parent, float preferredWidth) {
        RectTransform &rect = Element(name, parent);
        rect.SetSizeDelta({20, 20});
        rect.gameObject().AddComponent<LayoutElement>().preferredWidthValue = preferredWidth;
        return rect;
    }

    // root > panel > column (fitted) > label, row > cells; panel > grid > tiles
    static Twin Build(RectTransform &root) {
        Twin t;
        t.root = &root;
        t.panel = &Element("Panel", &root);
        // Stretched over the root with 20 units off each side: a root of 1280 by 720 gives a panel
        // of 1240 by 680. A new screen size therefore reaches the panel.
        t.panel->SetAnchorMin({0, 0});
        t.panel->SetAnchorMax({1, 1});
        t.panel->SetSizeDelta({-40, -40});
        RectTransform &column = Element("Column", t.panel);
        // Anchors and pivot share the top left corner, so the column grows downwards and to the
        // right when the fitter changes its size, and that corner stays put.
        column.SetAnchorMin({0, 1});
        column.SetAnchorMax({0, 1});
        column.SetPivot({0, 1});
        column.SetSizeDelta({300, 10});
        t.column = &column.gameObject().AddComponent<VerticalLayoutGroup>();
        t.column->childControlWidth = t.column->childControlHeight = true;
        t.column->childForceExpandHeight = false;
        t.column->spacing = 4;
        t.columnFit = &column.gameObject().AddComponent<ContentSizeFitter>();
        t.columnFit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        RectTransform &label = Element("Label", &column);
        t.label = &label.gameObject().AddComponent<Text>();
        t.label->fontSize = 20;
        t.label->SetText("Short");
        RectTransform &row = Element("Row", &column);
        t.row = &row.gameObject().AddComponent<HorizontalLayoutGroup>();
        t.row->childControlWidth = true;
        t.row->childForceExpandWidth = false;
        // The column controls heights, and the cells state preferred widths alone; this gives the
        // row a preferred height of 30.
        t.row->gameObject().AddComponent<LayoutElement>().preferredHeightValue = 30;
        for (const char *name : {"A", "B", "C"})
            t.cells.push_back(&Cell(name, &row, 50));
        t.firstCell = t.cells[0]->GetComponent<LayoutElement>();
        RectTransform &grid = Element("Grid", t.panel);
        grid.SetSizeDelta({200, 200});
        t.grid = &grid.gameObject().AddComponent<GridLayoutGroup>();
        t.grid->cellSize = {40, 40};
        for (const char *name : {"T1", "T2", "T3", "T4", "T5"})
            Element(name, &grid);
        return t;
    }

    void SetUp() override {
        EngineFixture::SetUp();
        Canvas::SetScreenSize({1280, 720});
        GameObject &canvasObject = GameObject::Create("Canvas");
        RectTransform &canvasRoot = canvasObject.AddComponent<RectTransform>();
        canvas = &canvasObject.AddComponent<Canvas>();
        GameObject &plainObject = GameObject::Create("Plain");
        // This root gets no Canvas, so nothing but the forced pass in Frame lays it out.
        RectTransform &plainRoot = plainObject.AddComponent<RectTransform>();
        changed = Build(canvasRoot);
        full = Build(plainRoot);
        // Settled: the first pass places the new elements, the second finds nothing more to move.
        Frame();
        Frame();
    }

    // One frame of each: the canvas's refresh, and a full pass over the same screen.
    void Frame() {
        canvas->Refresh();
        RectTransform &plain = *full.root;
        const RectTransform &shown = canvas->rectTransform();
        plain.SetAnchorMin(shown.anchorMin());
        plain.SetAnchorMax(shown.anchorMax());
        plain.SetPivot(shown.pivot());
        plain.SetSizeDelta(shown.sizeDelta());
        plain.SetAnchoredPosition(shown.anchoredPosition());
        LayoutRebuilder::ForceRebuildLayoutImmediate(plain);
    }

    // Lists a parent before its children and the children in sibling order, so equal trees give
    // equal elements at equal indexes. A child without a RectTransform makes the cast throw.
    static void Flatten(RectTransform &rect, std::vector<RectTransform *> &out) {
        out.push_back(&rect);
        for (Transform *child : rect.children())
            Flatten(dynamic_cast<RectTransform &>(*child), out);
    }

    void ExpectSamePlaces(const std::string &step) {
        std::vector<RectTransform *> a, b;
        Flatten(*changed.root, a);
        Flatten(*full.root, b);
        // Stops here when the counts differ, since the loop reads both lists with one index.
        ASSERT_EQ(a.size(), b.size()) << step;
        for (size_t i = 0; i < a.size(); ++i) {
            const Rect ra = a[i]->rect(), rb = b[i]->rect();
            const std::string what = step + ": " + a[i]->gameObject().name();
            if (i > 0) { // the roots' names differ
                EXPECT_EQ(a[i]->gameObject().name(), b[i]->gameObject().name()) << what;
            }
            // The rect holds the size and the offset from the pivot, not the place in the parent.
            // An element can be moved with its rect unchanged, so the local position is compared
            // too.
            EXPECT_EQ(Vector4(ra.x, ra.y, ra.width, ra.height), Vector4(rb.x, rb.y, rb.width, rb.height)) << what;
            EXPECT_EQ(a[i]->localPosition(), b[i]->localPosition()) << what;
        }
    }

    Canvas *canvas = nullptr;
    Twin changed, full;
};

TEST_F(ChangedLayoutTest, EveryChangeLaysOutAsAFullPass) {
    struct Step {
        const char *what;
        // Runs once for each tree and must make the same change both times, so it should reach
        // elements through its argument.
        std::function<void(Twin &)> change;
    };
    // The steps build on each other and their order matters: the cell re-ordered in one step was
    // put into the column by the step before, and a part destroyed in one step is gone for the
    // rest.
    const Step steps[] = {
        {"text grows", [](Twin &t) { t.label->SetText("A much longer line that wraps inside the column's width"); }},
        {"font size", [](Twin &t) { t.label->fontSize = 28; }},
        {"cell disabled", [](Twin &t) { t.cells[1]->gameObject().SetActive(false); }},
        {"cell enabled", [](Twin &t) { t.cells[1]->gameObject().SetActive(true); }},
        {"layout element off", [](Twin &t) { t.firstCell->SetEnabled(false); }},
        {"layout element on", [](Twin &t) { t.firstCell->SetEnabled(true); }},
        {"preferred width", [](Twin &t) { t.firstCell->preferredWidthValue = 90; }},
        {"ignores layout", [](Twin &t) { t.firstCell->ignoreLayout = true; }},
        {"disabled part destroyed",
         [](Twin &t) {
             t.firstCell->SetEnabled(false);
             // From here on firstCell points to a destroyed component, in both trees. Later steps
             // must not use it; the cell itself is still there as cells[0].
             Object::DestroyImmediate(t.firstCell);
         }},
        {"child added", [](Twin &t) { t.cells.push_back(&Cell("D", &t.row->transform(), 70)); }},
        {"re-parented", [](Twin &t) { t.cells[2]->SetParent(&t.column->transform(), false); }},
        {"re-ordered", [](Twin &t) { t.cells[2]->SetAsFirstSibling(); }},
        {"spacing", [](Twin &t) { t.column->spacing = 12; }},
        {"padding", [](Twin &t) { t.row->padding.left = 15; }},
        {"alignment", [](Twin &t) { t.row->childAlignment = TextAnchor::MiddleRight; }},
        {"fit mode", [](Twin &t) { t.columnFit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize; }},
        {"group off", [](Twin &t) { t.row->SetEnabled(false); }},
        {"group on", [](Twin &t) { t.row->SetEnabled(true); }},
        {"moved by hand",
         [](Twin &t) {
             // The row is on again and places this cell, so a full pass puts it back. The canvas
             // has to notice the move as well, although no layout setting was touched.
             t.cells[1]->SetLocalPosition({3, 4, 0});
         }},
        {"panel resized",
         [](Twin &t) {
             // The panel has no layout group of its own. Its children shift because their anchors
             // follow its new size.
             t.panel->SetSizeDelta({-100, -300});
         }},
        {"grid cells",
         [](Twin &t) {
             // At most three such cells fit across the 200-wide grid, where 40-wide ones could
             // stand five abreast, so the tiles have to wrap.
             t.grid->cellSize = {60, 30};
         }},
        {"grid constraint", [](Twin &t) { t.grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount; }},
        {"canvas resized",
         [](Twin &) {
             // The screen size is shared, so the second call for the other tree changes nothing.
             // The canvas picks it up in its refresh and the plain root by copying.
             Canvas::SetScreenSize({800, 1280});
         }},
        {"child destroyed", [](Twin &t) { GameObject::DestroyImmediate(&t.cells[1]->gameObject()); }},
    };
    for (const Step &step : steps) {
        // Both trees are edited before the frame runs, so they enter it in the same state.
        step.change(changed);
        step.change(full);
        Frame();
        ExpectSamePlaces(step.what);
        // A second frame changes nothing more.
        Frame();
        // The full tree has been laid out once more by now. A difference here, after equal places
        // before, means that the canvas skipped work still needed or did some that was not.
        ExpectSamePlaces(std::string(step.what) + ", next frame");
    }
}

TEST_F(ChangedLayoutTest, AnUnchangedTreeTakesNoPass) {
    // SetUp has run two frames, so the tree is settled. The rebuild is called directly because its
    // result tells whether a pass was run.
    EXPECT_FALSE(LayoutRebuilder::RebuildLayoutIfChanged(canvas->rectTransform()));
    // Moving or colouring an element no layout places leaves the layout alone; a text in a group does not.
    changed.panel->SetLocalScale({0.5f, 0.5f, 1});
    // This is the first tile of the grid. The grid does place it, yet a change of scale alone
    // starts no pass.
    changed.grid->transform().GetChild(0).SetLocalScale({2, 2, 1});
    EXPECT_FALSE(LayoutRebuilder::RebuildLayoutIfChanged(canvas->rectTransform()));
    changed.label->SetText("Changed");
    EXPECT_TRUE(LayoutRebuilder::RebuildLayoutIfChanged(canvas->rectTransform()));
}

} // namespace
} // namespace engine
