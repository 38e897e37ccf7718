// Locale-independent parsing of table cells.
#pragma once

#include <optional>
#include <string_view>

namespace game {

/// Number parsing for table cells: surrounding blanks and a leading sign allowed, nothing else.
class TableText {
  public:
    /// A decimal integer, or none.
    static std::optional<int> ParseInt(std::string_view cell);
    /// A decimal real number (point as separator, optional exponent), or none.
    static std::optional<float> ParseFloat(std::string_view cell);
    /// The text before its first ".", or all of it.
    static std::string_view BeforeFirstDot(std::string_view text);
};

} // namespace game
