/*
 * Caches the laid-out lines of a label and rebuilds them only when asked through Layout. All
 * labels share one layout engine and one font library. Setters need not trigger any work, because
 * Layout compares the current inputs with those of the last run.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

namespace engine {

FontLibrary &Text::SharedFonts() {
    static FontLibrary fonts;
    return fonts;
}

TextLayout &Text::SharedLayout() {
    // Calling SharedFonts here builds the library first, so it also outlives the layout at exit.
    static TextLayout layout(SharedFonts());
    return layout;
}

void Text::SetText(std::string text) { text_ = std::move(text); }

void Text::SetFont(std::string file) {
    if (file == font_)
        return;
    font_ = std::move(file);
    // The font name is not among the inputs Layout compares, so the cached block has to be dropped
    // by hand.
    laidOut_ = false;
    if (!font_.empty())
        SharedFonts().AddFontFile(font_);
}

TextSettings Text::Settings() const {
    TextSettings settings;
    settings.fontSize = static_cast<float>(fontSize);
    settings.lineSpacing = lineSpacing;
    // Relies on TextAnchor listing its rows in order, three columns each: MiddleRight is 5, giving
    // column 2 and row 1.
    const int anchor = static_cast<int>(alignment);
    settings.horizontal = static_cast<HorizontalAlignment>(anchor % 3);
    settings.vertical = static_cast<VerticalAlignment>(anchor / 3);
    settings.horizontalOverflow = horizontalOverflow;
    settings.verticalOverflow = verticalOverflow;
    settings.bestFit = resizeTextForBestFit;
    settings.minSize = static_cast<float>(resizeTextMinSize);
    settings.maxSize = static_cast<float>(resizeTextMaxSize);
    settings.language = language;
    return settings;
}

const TextBlock &Text::Layout() {
    const Rect box = rectTransform().rect();
    const TextSettings settings = Settings();
    // The block is reused while the text, the settings and the box stay the same.
    if (!laidOut_ || settings != laidOutSettings_ || text_ != laidOutText_ || box.size() != laidOutBox_) {
        block_ = SharedLayout().Layout(text_, settings, box.width, box.height);
        laidOutSettings_ = settings;
        laidOutText_ = text_;
        laidOutBox_ = box.size();
        laidOut_ = true;
        // A new stamp accompanies each rebuilt block, so a holder of the old stamp can tell that
        // the lines changed.
        layoutStamp_ = NextStamp();
    }
    return block_;
}

float Text::preferredWidth() { return SharedLayout().PreferredWidth(text_, Settings()); }

float Text::preferredHeight() {
    return SharedLayout().PreferredHeight(text_, Settings(), rectTransform().rect().width);
}

} // namespace engine
