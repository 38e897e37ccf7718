// A choice among options: the caption shows the chosen one, a press opens the list above the page.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Image;
class Text;

/// Picks one of its options; listeners hear only of a value that actually changes.
class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    /// One entry of the list.
    struct OptionData {
        std::string text;
        Sprite image;

        /// Fields as stored in scenes and templates.
        template <class F> void Fields(F &f) {
            f("text", text);
            f("image", image);
        }
    };

    /// The entries, in list order.
    std::vector<OptionData> options;
    /// Shows the chosen entry's text.
    Ref<Text> captionText;
    /// Shows the chosen entry's picture.
    Ref<Image> captionImage;
    /// Height of one entry of the open list, in canvas units.
    float itemHeight = 40.0f;
    /// Font size of the open list's entries.
    int itemFontSize = 24;
    /// Called with the new index when the value changes (not by SetValueWithoutNotify).
    UiEvent<int> onValueChanged;

    /// The index of the chosen entry.
    int value() const { return value_; }
    /// Chooses an entry (held within the options); listeners hear of it only when the index changes.
    void SetValue(int index);
    /// Chooses an entry without telling the listeners.
    void SetValueWithoutNotify(int index);
    /// Writes the chosen entry into the caption.
    void RefreshShownValue();
    /// Appends entries with these texts.
    void AddOptions(const std::vector<std::string> &texts);
    /// Removes every entry.
    void ClearOptions();

    /// Opens the list above everything else on the canvas; a press outside it closes it.
    void Show();
    /// Closes the list.
    void Hide();
    /// True while the list is open.
    bool expanded() const { return static_cast<bool>(list_); }
    /// The open list, or null.
    GameObject *list() const { return list_.Get(); }
    /// Chooses the entry at an index of the open list and closes it.
    void OnSelectItem(int index);

    void OnPointerClick(PointerEventData &data) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Selectable::Fields(f);
        f("options", options);
        f("captionText", captionText);
        f("captionImage", captionImage);
        f("itemHeight", itemHeight);
        f("itemFontSize", itemFontSize);
        f("value", value_);
    }

  private:
    int Clamped(int index) const;
    void Set(int index, bool notify);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

} // namespace engine
