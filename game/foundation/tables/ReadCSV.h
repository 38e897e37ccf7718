// Comma-separated text splitter used by the game tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One split table: rows of cell texts.
using CsvRows = std::vector<std::vector<std::string>>;

/// Splits table texts at line feeds and commas; no quoting, escaping or trimming.
class ReadCSV {
  public:
    /// Every row from line 1 on, empty and comma-only lines skipped.
    static CsvRows Read(std::string_view content);
    /// The general form: lines startRow..endRow (1-based, -1 = last); endColumn -1 keeps every cell, otherwise
    /// each row holds exactly endColumn cells (missing ones empty). startColumn has no effect.
    static CsvRows Read(std::string_view content, int startRow, int startColumn, int endRow, int endColumn,
                        bool jumpVoidWrite);
    /// Splits one line at every comma.
    static std::vector<std::string> SplitLine(std::string_view line);
};

} // namespace game
