// Ground-plane lines, rays and segments parsed from equation texts such as "y=2x+3(1,5]".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

/// Result of intersecting two lines.
enum class LineJoinState { not_join = 0, join = 1, stack = 2 };

/// Whether a wandering animal moves away from or toward the player.
enum class Dir { run_away = 0, get_close = 1 };

/// An equation text that does not describe a line.
class LineFormatError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

/// A line, ray or segment on the ground plane; (x, y) stands for the world's (x, z).
class Line {
  public:
    bool stright_line = false;
    bool ray = false;
    bool isVertical = false;
    float x1 = 0, x2 = 0;
    bool x1equal = false, x2equal = false;
    float y1 = 0, y2 = 0;
    bool y1equal = false, y2equal = false;
    float k = 0;
    float b = 0;

    Line() = default;
    /// Parses "y=b", "x=b" or "y=kx+b", each optionally followed by an interval "(a,b]"; blanks are ignored.
    /// Throws LineFormatError when a piece is missing or not a number.
    explicit Line(std::string_view equationstr);

    /// The text form written into log lines, e.g. "y = 2x +3   (1 , 5]".
    std::string ToString() const;
};

/// Formats a real the way log lines show it.
std::string FormatReal(float v);

} // namespace game
