#include "engine/ui/Text.h"

#include <fmt/format.h>

#include "engine/ui/RectTransform.h"

namespace engine {

FontLibrary &Text::SharedFonts() {
    static FontLibrary fonts;
    return fonts;
}

TextLayout &Text::SharedLayout() {
    static TextLayout layout(SharedFonts());
    return layout;
}

void Text::SetText(std::string text) { text_ = std::move(text); }

void Text::SetFont(std::string file) {
    if (file == font_)
        return;
    font_ = std::move(file);
    if (!font_.empty())
        SharedFonts().AddFontFile(font_);
}

TextSettings Text::Settings() const {
    TextSettings settings;
    settings.fontSize = static_cast<float>(fontSize);
    settings.lineSpacing = lineSpacing;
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
    // Everything the layout depends on; the cached block is reused while it stays the same.
    const std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", text_, font_, fontSize, lineSpacing,
                                        static_cast<int>(alignment), static_cast<int>(horizontalOverflow),
                                        static_cast<int>(verticalOverflow), resizeTextForBestFit, resizeTextMinSize,
                                        resizeTextMaxSize, language, box.width, box.height);
    if (key != laidOutKey_) {
        block_ = SharedLayout().Layout(text_, settings, box.width, box.height);
        laidOutKey_ = key;
    }
    return block_;
}

float Text::preferredWidth() { return SharedLayout().PreferredWidth(text_, Settings()); }

float Text::preferredHeight() {
    return SharedLayout().PreferredHeight(text_, Settings(), rectTransform().rect().width);
}

} // namespace engine
