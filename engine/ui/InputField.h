// A one-line text entry: the player taps it, types, and ends the edit with Return or a tap elsewhere.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Text;

/// Holds a string the player types while the field has the focus; typed text comes from Input::inputString.
class InputField : public Selectable, public IPointerClickHandler {
  public:
    /// What may be typed.
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    /// Shows the text.
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    /// Most characters (code points) the text may hold; 0 for no limit.
    int characterLimit = 0;
    /// Called with the text whenever it changes (not by SetTextWithoutNotify).
    UiEvent<const std::string &> onValueChanged;
    /// Called with the text when an edit ends.
    UiEvent<const std::string &> onEndEdit;

    /// Starts or stops the platform's text entry (an on-screen keyboard, SDL text input); the window installs it.
    static inline std::function<void(bool on)> textInputSwitch;

    /// The text (UTF-8).
    const std::string &text() const { return text_; }
    /// Sets the text (cut to the limit, filtered by the content type); listeners hear of a change.
    void SetText(const std::string &text);
    /// Sets the text without telling the listeners.
    void SetTextWithoutNotify(const std::string &text);

    /// True while the field takes typed text.
    bool isFocused() const { return focused_; }
    /// Gives the field the focus, caret at the end.
    void ActivateInputField();
    /// Takes the focus away and ends the edit.
    void DeactivateInputField();
    /// The caret, in characters from the start.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);

    void OnPointerClick(PointerEventData &data) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Selectable::Fields(f);
        f("textComponent", textComponent);
        f("placeholder", placeholder);
        f("contentType", contentType);
        f("characterLimit", characterLimit);
        f("text", text_);
    }

  private:
    std::string Validated(const std::string &text) const;
    void Set(const std::string &text, bool notify);
    void Insert(const std::string &typed);
    void EraseBefore();
    void EraseAfter();
    void Show();

    std::string text_;
    bool focused_ = false;
    int caret_ = 0;
    // The frame the focus came, so the press that gave it does not take it away again.
    int focusFrame_ = -1;
};

} // namespace engine
