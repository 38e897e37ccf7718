/*
 * Fills the registries that link names to interface enum values and component types.
 * RegisterUiTypes is the single entry point: it sets the enum names first and then registers the
 * components one by one. The names are plain strings given apart from the C++ identifiers, so
 * renaming a class or an enumerator in code does not change them, and a new component or enum
 * value has to be added here by hand.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTimeline.h"

namespace engine {
namespace {

// Each number must equal the value of its enumerator. The compiler does not check this, so
// reordering an enum without editing its table would make names select the wrong values.
// UiTimeline::Property, for instance, declares AnchoredPosition first and Active sixth, hence 0
// and 5 below.
void RegisterEnumNames() {
    EnumNames<Canvas::RenderMode>::Set({{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    EnumNames<CanvasScaler::ScaleMode>::Set({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    // Values run row by row, three to a row: row * 3 + column. MiddleRight is row 1, column 2, so
    // 1 * 3 + 2 = 5.
    EnumNames<TextAnchor>::Set({{"UpperLeft", 0},
                                {"UpperCenter", 1},
                                {"UpperRight", 2},
                                {"MiddleLeft", 3},
                                {"MiddleCenter", 4},
                                {"MiddleRight", 5},
                                {"LowerLeft", 6},
                                {"LowerCenter", 7},
                                {"LowerRight", 8}});
    // Both overflow enums use the name "Overflow". They do not clash, because each enum type has
    // its own table.
    EnumNames<HorizontalOverflow>::Set({{"Wrap", 0}, {"Overflow", 1}});
    EnumNames<VerticalOverflow>::Set({{"Truncate", 0}, {"Overflow", 1}});
    // Adding 1 moves to the right and adding 2 moves to the lower edge, so LowerRight is 2 + 1 =
    // 3.
    EnumNames<GridLayoutGroup::Corner>::Set({{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    EnumNames<GridLayoutGroup::Axis>::Set({{"Horizontal", 0}, {"Vertical", 1}});
    EnumNames<GridLayoutGroup::Constraint>::Set({{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    EnumNames<ContentSizeFitter::FitMode>::Set({{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    EnumNames<Image::Type>::Set({{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    EnumNames<Image::FillMethod>::Set(
        {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    EnumNames<Selectable::Transition>::Set({{"None", 0}, {"ColorTint", 1}});
    EnumNames<Slider::Direction>::Set({{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    EnumNames<InputField::ContentType>::Set({{"Standard", 0}, {"IntegerNumber", 1}, {"DecimalNumber", 2}});
    EnumNames<ScrollRect::MovementType>::Set({{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    // A new property needs an entry here as well as a case in UiTimeline::Apply.
    EnumNames<UiTimeline::Property>::Set(
        {{"AnchoredPosition", 0}, {"Scale", 1}, {"Rotation", 2}, {"Color", 3}, {"Alpha", 4}, {"Active", 5}});
    // After Unset and Linear, the curves come in families of three, ordered In, Out, InOut,
    // starting at 2. The value is 2 + 3 * family + variant: Cubic is family 2 (after Sine and
    // Quad) and Out is variant 1, so OutCubic is 2 + 6 + 1 = 9. A new family therefore belongs at
    // the end, or the values after it shift.
    EnumNames<Ease>::Set({{"Unset", 0},       {"Linear", 1},        {"InSine", 2},      {"OutSine", 3},
                          {"InOutSine", 4},   {"InQuad", 5},        {"OutQuad", 6},     {"InOutQuad", 7},
                          {"InCubic", 8},     {"OutCubic", 9},      {"InOutCubic", 10}, {"InQuart", 11},
                          {"OutQuart", 12},   {"InOutQuart", 13},   {"InQuint", 14},    {"OutQuint", 15},
                          {"InOutQuint", 16}, {"InExpo", 17},       {"OutExpo", 18},    {"InOutExpo", 19},
                          {"InCirc", 20},     {"OutCirc", 21},      {"InOutCirc", 22},  {"InElastic", 23},
                          {"OutElastic", 24}, {"InOutElastic", 25}, {"InBack", 26},     {"OutBack", 27},
                          {"InOutBack", 28},  {"InBounce", 29},     {"OutBounce", 30},  {"InOutBounce", 31}});
}

} // namespace

// Enum names go in first, so they are already in place when the component types that use them are
// registered.
void RegisterUiTypes() {
    RegisterEnumNames();
    // The template argument picks the C++ type and the string is the name it is known by. Changing
    // a string breaks the lookup for data that still carries the old name.
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<LayoutElement>("LayoutElement");
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    ComponentRegistry::Register<EventSystem>("EventSystem");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<Dropdown>("Dropdown");
    ComponentRegistry::Register<InputField>("InputField");
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Register<ListView>("ListView");
    ComponentRegistry::Register<ListViewItem>("ListViewItem");
    ComponentRegistry::Register<UiTimeline>("UiTimeline");
}

} // namespace engine
