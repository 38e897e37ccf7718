/*
 * Edits one line of UTF-8 text while the field has the focus. Update feeds typed text and keys to
 * the insert, erase and caret methods, which split the text into code points, change the list and
 * pass it to Set. Set filters the text, bounds the caret, refreshes the display and then tells the
 * listeners. The caret counts code points, not bytes, so it must not be used to index the string
 * directly.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Splits UTF-8 into code points (each kept as its bytes); malformed bytes are dropped.
std::vector<std::string> CodePoints(const std::string &text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
        // length of 0 marks a byte that cannot start a character.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
        if (!valid) {
            // Only one byte is skipped, so a good character right after a broken one is still
            // found.
            ++i;
            continue;
        }
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string Join(const std::vector<std::string> &points) {
    std::string out;
    for (const std::string &p : points)
        out += p;
    return out;
}

} // namespace

// Filters first and cuts to the limit afterwards, so dropped characters do not use up the limit.
// As a decimal number "1-2.3.4" becomes "12.34". A lone "-" or "." passes too, so listeners that
// parse the text must cope with unfinished numbers.
std::string InputField::Validated(const std::string &text) const {
    std::vector<std::string> points = CodePoints(text);
    std::vector<std::string> kept;
    bool dot = false;
    for (const std::string &p : points) {
        if (p == "\n" || p == "\r")
            continue; // one line only
        if (contentType != ContentType::Standard) {
            // A character of several bytes becomes a zero char, which fails each numeric test
            // below.
            const char c = p.size() == 1 ? p[0] : '\0';
            const bool digit = c >= '0' && c <= '9';
            const bool sign = c == '-' && kept.empty();
            const bool point = contentType == ContentType::DecimalNumber && c == '.' && !dot;
            if (!digit && !sign && !point)
                continue;
            dot = dot || point;
        }
        kept.push_back(p);
    }
    if (characterLimit > 0 && static_cast<int>(kept.size()) > characterLimit)
        kept.resize(static_cast<size_t>(characterLimit));
    return Join(kept);
}

void InputField::Set(const std::string &text, bool notify) {
    std::string next = Validated(text);
    const bool changed = next != text_;
    text_ = std::move(next);
    caret_ = std::clamp(caret_, 0, static_cast<int>(CodePoints(text_).size()));
    Show();
    // Comes last, so a listener finds the text, caret and display already up to date.
    if (notify && changed)
        onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string &text) { Set(text, true); }

void InputField::SetTextWithoutNotify(const std::string &text) { Set(text, false); }

void InputField::Show() {
    if (Text *shown = textComponent.Get())
        shown->SetText(text_);
    if (Graphic *hint = placeholder.Get())
        hint->SetEnabled(text_.empty());
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(CodePoints(text_).size()));
}

void InputField::ActivateInputField() {
    // A second click on a focused field returns here, so it does not throw the caret to the end.
    if (focused_ || !isActiveAndEnabled() || !IsInteractable())
        return;
    focused_ = true;
    focusFrame_ = Time::frameCount();
    caret_ = static_cast<int>(CodePoints(text_).size());
    if (textInputSwitch)
        textInputSwitch(true);
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before the calls below, so a listener that deactivates the field again does not end
    // the edit twice.
    focused_ = false;
    if (textInputSwitch)
        textInputSwitch(false);
    onEndEdit.Invoke(text_);
}

void InputField::Insert(const std::string &typed) {
    std::vector<std::string> points = CodePoints(text_);
    const std::vector<std::string> added = CodePoints(typed);
    points.insert(points.begin() + std::clamp(caret_, 0, static_cast<int>(points.size())), added.begin(), added.end());
    const int wanted = caret_ + static_cast<int>(added.size());
    Set(Join(points), true);
    SetCaretPosition(wanted);
}

void InputField::EraseBefore() {
    std::vector<std::string> points = CodePoints(text_);
    if (caret_ <= 0 || points.empty())
        return;
    const int at = std::min(caret_, static_cast<int>(points.size())) - 1;
    points.erase(points.begin() + at);
    // Moved before Set, so listeners see the new caret: at 2 in "abc" the "b" goes and the caret
    // is 1.
    caret_ = at;
    Set(Join(points), true);
}

void InputField::EraseAfter() {
    std::vector<std::string> points = CodePoints(text_);
    if (caret_ >= static_cast<int>(points.size()))
        return;
    points.erase(points.begin() + caret_);
    Set(Join(points), true);
}

void InputField::OnPointerClick(PointerEventData &) { ActivateInputField(); }

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Fields writes the stored text directly, past Set, so it is filtered here; no change is
    // announced.
    text_ = Validated(text_);
    Show();
}

void InputField::OnDisable() {
    // Ends a running edit first, so the platform's text entry is switched off and onEndEdit is
    // still sent.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_)
        return;
    // A press anywhere else ends the edit.
    const bool pressed = Input::GetMouseButtonDown(0);
    if (pressed && Time::frameCount() != focusFrame_) {
        const EventSystem *events = EventSystem::current();
        // The edit goes on only if this object is the selected one; without an event system any
        // later press ends it.
        if (!events || events->currentSelectedGameObject() != &gameObject()) {
            DeactivateInputField();
            return;
        }
    }
    if (!Input::inputString().empty())
        Insert(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace))
        EraseBefore();
    if (Input::GetKeyDown(KeyCode::Delete))
        EraseAfter();
    if (Input::GetKeyDown(KeyCode::LeftArrow))
        SetCaretPosition(caret_ - 1);
    if (Input::GetKeyDown(KeyCode::RightArrow))
        SetCaretPosition(caret_ + 1);
    if (Input::GetKeyDown(KeyCode::Home))
        SetCaretPosition(0);
    // The byte count is at least the character count, so the clamp in SetCaretPosition lands on
    // the end.
    if (Input::GetKeyDown(KeyCode::End))
        SetCaretPosition(static_cast<int>(text_.size()));
    // Checked last, so text typed in the same frame is part of what onEndEdit receives. Escape
    // keeps the edited text, as Return does.
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
        Input::GetKeyDown(KeyCode::Escape))
        DeactivateInputField();
}

} // namespace engine
