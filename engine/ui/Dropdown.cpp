/*
 * Keeps a chosen index in step with its caption and builds the list of choices from scratch at
 * each opening. Show creates two objects under the outermost canvas: a clear full-screen blocker,
 * then the list with one entry per option. A click on an entry comes back through OnSelectItem,
 * which closes the list and sets the value, while a click on the blocker only closes it. Both
 * reach the dropdown through a Ref, as they are not its children.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

/// An entry of an open list: a press chooses it.
class DropdownItem : public Behaviour, public IPointerClickHandler {
  public:
    Ref<Dropdown> owner;
    int index = 0;
    void OnPointerClick(PointerEventData &) override {
        if (Dropdown *dropdown = owner.Get())
            dropdown->OnSelectItem(index);
    }
};

/// The full-screen catcher behind an open list: a press on it closes the list.
class DropdownBlocker : public Behaviour, public IPointerClickHandler {
  public:
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData &) override {
        if (Dropdown *dropdown = owner.Get())
            dropdown->Hide();
    }
};

RectTransform &AddRect(GameObject &go) {
    if (auto *rect = dynamic_cast<RectTransform *>(&go.transform()))
        return *rect;
    return go.AddComponent<RectTransform>();
}

// Fills the parent's rect.
void Stretch(RectTransform &rect) {
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(1.0f));
    rect.SetSizeDelta(Vector2(0.0f));
    rect.SetAnchoredPosition(Vector2(0.0f));
}

} // namespace

int Dropdown::Clamped(int index) const {
    // Needed before the clamp, whose upper bound would be -1 here, below its lower bound. With
    // three options, 7 becomes 2 and -1 becomes 0.
    if (options.empty())
        return 0;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int index, bool notify) {
    const int next = Clamped(index);
    const bool changed = next != value_;
    // Stored before the listeners run, so value() already gives them the new index.
    value_ = next;
    RefreshShownValue();
    if (notify && changed)
        onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int index) { Set(index, true); }

void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::RefreshShownValue() {
    // The options are public and can shrink or be empty, so the index is checked again; out of
    // range blanks the caption.
    const OptionData *option =
        value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
    if (Text *caption = captionText.Get())
        caption->SetText(option ? option->text : std::string());
    if (Image *image = captionImage.Get()) {
        image->sprite = option ? option->image : Sprite{};
        image->SetEnabled(option && !option->image.empty());
    }
}

void Dropdown::AddOptions(const std::vector<std::string> &texts) {
    for (const std::string &text : texts)
        options.push_back({text, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // The index returns to 0 without a call to onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Show() {
    if (expanded() || !isActiveAndEnabled() || !IsInteractable())
        return;
    // The list goes under the root canvas, after everything else, so it draws and takes hits above the page.
    Canvas *canvas = GetComponentInParent<Canvas>();
    // Each search restarts from the parent of the canvas just found, so the loop ends with the
    // outermost one.
    for (Canvas *above = canvas; above;) {
        canvas = above;
        Transform *parent = above->transform().parent();
        above = parent ? parent->GetComponentInParent<Canvas>() : nullptr;
    }
    if (!canvas)
        return;
    Transform &root = canvas->transform();

    // Created before the list, so the list is the later sibling and wins the hit test where they
    // overlap.
    GameObject &blocker = GameObject::Create("Blocker", &root);
    Stretch(AddRect(blocker));
    auto &shade = blocker.AddComponent<Image>();
    shade.color = Color::clear;
    blocker.AddComponent<DropdownBlocker>().owner = this;
    blocker_ = blocker;

    GameObject &list = GameObject::Create("Dropdown List", &root);
    RectTransform &listRect = AddRect(list);
    list.AddComponent<Image>();
    list_ = list;
    // Placed in world space (the canvas's screen space) just below the dropdown, as wide as it.
    const auto *own = dynamic_cast<const RectTransform *>(&transform());
    const float scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    Vector2 topLeft(0.0f), size(200.0f, 0.0f);
    if (own) {
        const auto corners = own->GetWorldCorners();
        topLeft = Vector2(corners[0]);
        // World width over the canvas scale gives canvas units: 320 across at scale 2 becomes 160.
        size.x = (corners[2].x - corners[0].x) / scale;
    }
    size.y = itemHeight * static_cast<float>(options.size());
    // With the pivot at its top left, the list hangs down from the dropdown's corner.
    listRect.SetPivot({0.0f, 1.0f});
    listRect.SetSizeDelta(size);
    listRect.SetPosition(Vector3(topLeft, 0.0f));

    for (size_t i = 0; i < options.size(); ++i) {
        GameObject &item = GameObject::Create(fmt::format("Item {}: {}", i, options[i].text), &list.transform());
        RectTransform &itemRect = AddRect(item);
        // At a height of 40, entry 2 starts 80 below the top edge.
        itemRect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, itemHeight * static_cast<float>(i),
                                               itemHeight);
        itemRect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0.0f, size.x);
        auto &background = item.AddComponent<Image>();
        if (static_cast<int>(i) == value_)
            background.color = Color(0.85f, 0.85f, 0.85f, 1.0f);
        auto &entry = item.AddComponent<DropdownItem>();
        entry.owner = this;
        entry.index = static_cast<int>(i);
        GameObject &label = GameObject::Create("Item Label", &item.transform());
        Stretch(AddRect(label));
        auto &text = label.AddComponent<Text>();
        text.SetText(options[i].text);
        text.fontSize = itemFontSize;
        text.color = Color::black;
        // Presses go past the label to the entry's background, which sits beside the DropdownItem.
        text.raycastTarget = false;
        text.alignment = TextAnchor::MiddleLeft;
    }
}

void Dropdown::Hide() {
    if (GameObject *list = list_.Get())
        Object::Destroy(list);
    if (GameObject *blocker = blocker_.Get())
        Object::Destroy(blocker);
    // Clearing both references makes expanded() false at once, whenever the destruction takes
    // effect.
    list_ = nullptr;
    blocker_ = nullptr;
}

void Dropdown::OnSelectItem(int index) {
    // Closed first, so listeners run with the list gone. Choosing the current entry again closes
    // it without a notification.
    Hide();
    SetValue(index);
}

void Dropdown::OnPointerClick(PointerEventData &) {
    if (IsInteractable())
        Show();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    // A stored value is read straight into value_, past Set, so it is brought into range here,
    // silently.
    value_ = Clamped(value_);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The list and blocker hang under the root canvas, so disabling this object would not hide
    // them.
    Hide();
    Selectable::OnDisable();
}

} // namespace engine
