/*
 * Reads an equation text into a Line and writes a Line back as log text. The constructor strips
 * spaces, decides from the letters x and y whether the line is sloped, horizontal or vertical,
 * then cuts the text at separators chosen for that form and reads the pieces by position. Piece
 * and Number raise LineFormatError for a missing or unreadable piece, so a constructor that
 * returns has read each part it needed.
 */
#include "game/foundation/util/Line.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

namespace game {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Neighbouring separators leave an empty piece between them, so positions stay fixed: "y=2x+3" cut
// at "=x" gives "y", "2", "+3".
std::vector<std::string> SplitAny(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}

const std::string &Piece(const std::vector<std::string> &pieces, size_t i, std::string_view text) {
    if (i >= pieces.size())
        throw LineFormatError(fmt::format("\"{}\" lacks piece {}", text, i));
    return pieces[i];
}

float Number(const std::string &s, std::string_view text) {
    std::string_view v = s;
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        throw LineFormatError(fmt::format("\"{}\" in \"{}\" is not a number", s, text));
    return value;
}

} // namespace

std::string FormatReal(float v) {
    if (std::isinf(v))
        return v < 0 ? "-Infinity" : "Infinity";
    if (std::isnan(v))
        return "NaN";
    // to_chars writes the shortest text that reads back as the same float, which fits well within
    // 32 characters.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, end);
    for (char &c : s)
        if (c == 'e')
            c = 'E';
    return s;
}

Line::Line(std::string_view equationstr) {
    std::string text;
    for (char c : equationstr)
        if (c != ' ')
            text.push_back(c);

    const bool hasX = text.find('x') != std::string::npos;
    const bool hasY = text.find('y') != std::string::npos;
    if (!hasX && !hasY)
        throw LineFormatError(fmt::format("\"{}\" names neither x nor y", text));
    const bool sloped = hasX && hasY;
    isVertical = hasX && !hasY;
    // Two vertical lines share this infinite slope, which is how MyTools::LineJoin finds them
    // parallel.
    k = isVertical ? kInf : 0;
    // The coefficient must be written out: "y=1x+3" works, while "y=x+3" leaves an empty piece and
    // throws.
    if (sloped)
        k = Number(Piece(SplitAny(text, "=x"), 1, text), text);

    const size_t open = text.find_first_of("([");
    const size_t close = text.find_first_of(")]");
    // A vertical line is bounded along y, the other forms along x; these references let the code
    // below fill either pair, and the unused pair stays 0.
    float &lo = isVertical ? y1 : x1;
    float &hi = isVertical ? y2 : x2;
    bool &loIn = isVertical ? y1equal : x1equal;
    bool &hiIn = isVertical ? y2equal : x2equal;

    if (open == std::string::npos && close == std::string::npos) {
        stright_line = true;
        ray = false;
        lo = -kInf;
        hi = kInf;
        b = Number(Piece(SplitAny(text, sloped ? "+" : "="), 1, text), text);
        return;
    }
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw LineFormatError(fmt::format("\"{}\" has an unmatched bracket", text));

    const char openCh = text[open];
    const char closeCh = text[close];
    // "y=2x+3(1,5]" cut at "+([" has 3 as piece 1. The plus is required even before a negative
    // offset, as in "y=2x+-3".
    b = sloped ? Number(Piece(SplitAny(text, "+(["), 1, text), text)
               : Number(Piece(SplitAny(text, std::string("=") + openCh), 1, text), text);
    const auto ends = SplitAny(text, std::string() + openCh + closeCh + ",");
    const std::string &first = Piece(ends, 1, text);
    const std::string &second = Piece(ends, 2, text);

    // Only a round bracket may face an infinite end.
    const bool loInf = openCh == '(' && first == "-*";
    const bool hiInf = closeCh == ')' && second == "*";
    lo = loInf ? -kInf : Number(first, text);
    hi = hiInf ? kInf : Number(second, text);
    loIn = openCh == '[';
    hiIn = closeCh == ']';
    // "(-*,5]" is a ray, "(-*,*)" a full line, and two finite ends leave both flags false.
    stright_line = loInf && hiInf;
    ray = loInf != hiInf;
}

std::string Line::ToString() const {
    std::string s;
    if (isVertical) {
        s = "x = " + FormatReal(b);
    } else {
        s = "y = ";
        if (k != 0)
            s += FormatReal(k) + "x +";
        s += FormatReal(b);
    }
    s += "   ";
    if (isVertical) {
        s += fmt::format("{}{} , {}{}", y1equal ? '[' : '(', FormatReal(y1), FormatReal(y2), y2equal ? ']' : ')');
    } else if (ray || !stright_line) {
        std::string lo = std::isinf(x1) ? "-*" : FormatReal(x1);
        std::string hi = std::isinf(x2) ? "*" : FormatReal(x2);
        s += fmt::format("{}{} , {}{}", x1equal ? '[' : '(', lo, hi, x2equal ? ']' : ')');
    } else {
        s += fmt::format("({} , {})", FormatReal(x1), FormatReal(x2));
    }
    return s;
}

} // namespace game
