// A label: shaped, wrapped and aligned text inside its rect.
#pragma once

#include <string>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

/// Shows a string in its rect; the layout runs headless and is kept until something changes.
class Text : public Graphic, public ILayoutElement {
  public:
    /// The string shown (UTF-8).
    const std::string &text() const { return text_; }
    void SetText(std::string text);
    /// A font file shipped with the content; it is asked before installed fonts (empty: installed fonts only).
    const std::string &font() const { return font_; }
    void SetFont(std::string file);
    /// Em size in pixels.
    int fontSize = 14;
    /// Multiplier of the font's line height.
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    /// Shrinks or grows the size between the limits so the text fits its rect.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    /// Language tag for font choice and shaping ("zh", "ja", "ko", "ar", ...).
    std::string language;

    /// The lines laid out in the current rect (positions from the rect's top-left corner, y down).
    const TextBlock &Layout();
    /// Differs after every new layout of this text, and from any other graphic's stamps (Layout runs it first).
    uint64_t layoutStamp() const { return layoutStamp_; }
    /// Width the text wants on one line per paragraph.
    float preferredWidth() override;
    /// Height the text wants wrapped in the current rect width.
    float preferredHeight() override;
    /// A label can shrink to nothing.
    float minWidth() override { return 0; }
    float minHeight() override { return 0; }

    /// The text layout every label shares, over one font library.
    static TextLayout &SharedLayout();
    /// The font library behind it.
    static FontLibrary &SharedFonts();

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Graphic::Fields(f);
        f("text", text_);
        f("font", font_);
        f("fontSize", fontSize);
        f("lineSpacing", lineSpacing);
        f("alignment", alignment);
        f("horizontalOverflow", horizontalOverflow);
        f("verticalOverflow", verticalOverflow);
        f("resizeTextForBestFit", resizeTextForBestFit);
        f("resizeTextMinSize", resizeTextMinSize);
        f("resizeTextMaxSize", resizeTextMaxSize);
        f("language", language);
    }

  private:
    TextSettings Settings() const;

    std::string text_;
    std::string font_;
    TextBlock block_;
    bool laidOut_ = false;
    TextSettings laidOutSettings_;
    std::string laidOutText_;
    Vector2 laidOutBox_{0.0f};
    uint64_t layoutStamp_ = 0;
};

} // namespace engine
