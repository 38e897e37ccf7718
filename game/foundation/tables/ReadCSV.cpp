/*
 * Cuts a table text into rows of cells in two passes. The first breaks the text at line feeds and
 * drops control characters, which also turns CRLF endings into plain ones; the second walks the
 * wanted line range, drops blank lines and splits the rest at commas. Lines are numbered before
 * blanks are dropped, so a row's index in the result can lag behind its line number.
 */
#include "game/foundation/tables/ReadCSV.h"

namespace game {

CsvRows ReadCSV::Read(std::string_view content) { return Read(content, 1, 0, -1, -1, true); }

// Yields one cell more than there are commas: "a,,b" gives "a", "", "b", and an empty line gives
// one empty cell.
std::vector<std::string> ReadCSV::SplitLine(std::string_view line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            return cells;
        }
        cells.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

CsvRows ReadCSV::Read(std::string_view content, int startRow, int /*startColumn*/, int endRow, int endColumn,
                      bool jumpVoidWrite) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t lf = content.find('\n', start);
        std::string_view raw =
            content.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        std::string line;
        line.reserve(raw.size());
        // Control characters (CR, tab, ...) vanish; bytes of multi-byte UTF-8 characters are all >= 0x80 and stay.
        for (char c : raw) {
            auto u = static_cast<unsigned char>(c);
            if (u >= 32 && u != 127)
                line.push_back(c);
        }
        lines.push_back(std::move(line));
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }

    CsvRows rows;
    const int count = static_cast<int>(lines.size());
    const int last = endRow == -1 ? count : std::min(endRow, count);
    for (int n = std::max(startRow, 1); n <= last; ++n) {
        const std::string &line = lines[static_cast<size_t>(n - 1)];
        if (line.empty())
            continue;
        if (jumpVoidWrite && line.find_first_not_of(',') == std::string::npos)
            continue;
        std::vector<std::string> cells = SplitLine(line);
        // Resizing both cuts and pads, so with endColumn 3 the line "a,b" becomes "a", "b", "".
        if (endColumn != -1)
            cells.resize(static_cast<size_t>(std::max(endColumn, 0)));
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace game
