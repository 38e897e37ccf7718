/*
 * Rewrites five columns of a comma-separated fish index from what lies in the fish folders.
 * RebuildFishIndex drives it: it reads the old index, collects the fish in a fixed order, rewrites
 * the text in memory and only then replaces the file. Row and fish are matched by position alone,
 * so the sort order of the folders decides which fish lands in which row. Failures travel as text
 * in the error argument, except that folder scans throw and their callers catch.
 */
#include "game/devtools/FishIndex.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace game::devtools {

namespace fs = std::filesystem;

namespace {

// Lists one level of a folder, either its directories or everything else. The directory iterator
// promises no order, so the sort is what keeps ids stable. Names compare as text, not as numbers:
// "fish10" comes before "fish2".
std::vector<fs::path> Sorted(const fs::path &folder, bool folders) {
    std::vector<fs::path> out;
    for (const fs::directory_entry &e : fs::directory_iterator(folder)) {
        if (e.is_directory() == folders)
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end(),
              [](const fs::path &a, const fs::path &b) { return a.filename().string() < b.filename().string(); });
    return out;
}

// Keeps empty parts: "a,,b" gives three parts, and empty text gives one empty part. The result
// therefore has at least one element, which lets RewriteFishIndex call back() on it.
std::vector<std::string> Split(std::string_view text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t cut = text.find(at, from);
        if (cut == std::string_view::npos) {
            parts.emplace_back(text.substr(from));
            return parts;
        }
        parts.emplace_back(text.substr(from, cut - from));
        from = cut + 1;
    }
}

// Binary mode keeps carriage returns, which the rewrite puts back. An empty file counts as read;
// false means it could not be opened.
bool ReadFile(const fs::path &file, std::string &text) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

} // namespace

std::vector<fishdata> CollectFish(const fs::path &fishFolder) {
    std::vector<fishdata> fish;
    for (const fs::path &category : Sorted(fishFolder, true)) {
        for (const fs::path &folder : Sorted(category, true)) {
            fishdata d;
            // The id is the number of fish found so far, so it runs on across categories: after a
            // first category with 3 fish, the next one starts at 3.
            d.id = static_cast<int>(fish.size());
            d.filename = category.filename().string() + "/" + folder.filename().string();
            for (const fs::path &f : Sorted(folder, false)) {
                const std::string name = f.filename().string();
                const auto has = [&](const char *part) { return name.find(part) != std::string::npos; };
                // The three tests are independent, so one file name can fill more than one field,
                // and the empty() checks keep the first match in name order. Matching is
                // case-sensitive and looks anywhere in the name.
                if (d.imgname.empty() && (has(".tga") || has(".png") || has(".jpg")))
                    d.imgname = name;
                if (d.skilname.empty() && has("-skin"))
                    d.skilname = name;
                if (d.swimname.empty() && has("-游泳展示"))
                    d.swimname = name;
            }
            fish.push_back(std::move(d));
        }
    }
    return fish;
}

std::string RewriteFishIndex(std::string_view index, const std::vector<fishdata> &fish, std::string &error) {
    std::vector<std::string> rows = Split(index, '\n');
    // The piece after the last line feed is a row only when it holds something.
    const bool lastIsRow = !rows.back().empty();
    const size_t count = lastIsRow ? rows.size() : rows.size() - 1;
    if (count > fish.size()) {
        error = fmt::format("the index has {} rows but there are only {} fish folders", count, fish.size());
        return {};
    }
    std::string out;
    for (size_t r = 0; r < count; ++r) {
        std::string row = rows[r];
        // The carriage return is taken off before the split. In a row of exactly 16 columns it
        // would otherwise sit in the last cell, the swim column, and be lost when that cell is
        // overwritten.
        const bool cr = !row.empty() && row.back() == '\r';
        if (cr)
            row.pop_back();
        std::vector<std::string> cells = Split(row, ',');
        if (cells.size() < FishIndexColumns::kCount) {
            error = fmt::format("index row {} has {} columns, fewer than {}", r + 1, cells.size(),
                                FishIndexColumns::kCount);
            return {};
        }
        const fishdata &d = fish[r];
        // Only these five cells change; those between and after them are written back as they
        // were.
        cells[FishIndexColumns::kId] = std::to_string(d.id);
        cells[FishIndexColumns::kFilename] = d.filename;
        cells[FishIndexColumns::kImage] = d.imgname;
        cells[FishIndexColumns::kSkin] = d.skilname;
        cells[FishIndexColumns::kSwim] = d.swimname;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c)
                out += ',';
            out += cells[c];
        }
        if (cr)
            out += '\r';
        // Every row but the piece after the last line feed ended with one.
        if (r + 1 < rows.size())
            out += '\n';
    }
    return out;
}

bool WriteFileAtomically(const fs::path &file, std::string_view text, std::string &error) {
    fs::path temp = file;
    temp += ".writing";
    {
        // The inner block closes the temporary file before the rename. The flush comes before the
        // check so that a failure to write buffered data is seen while the old file is still
        // untouched; a failed open is caught by the same check.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            error = fmt::format("could not write {}", temp.string());
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        error = fmt::format("could not replace {}: {}", file.string(), ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// The error text must be empty on entry, because after the rewrite any text in it counts as a
// failure.
bool RebuildFishIndex(const fs::path &fishFolder, std::string &error, int *rows) {
    std::string index;
    fs::path source = fishFolder / "index.txt";
    if (!ReadFile(source, index)) {
        // The csv is only a starting point: the result goes to index.txt, which later runs read
        // first.
        source = fishFolder / "index.csv";
        if (!ReadFile(source, index)) {
            error = fmt::format("no index.txt or index.csv in {}", fishFolder.string());
            return false;
        }
    }
    std::vector<fishdata> fish;
    try {
        fish = CollectFish(fishFolder);
    } catch (const fs::filesystem_error &e) {
        error = e.what();
        return false;
    }
    std::string rewritten = RewriteFishIndex(index, fish, error);
    if (!error.empty())
        return false;
    // Counts line feeds, plus one for a last row without one: "a\nb" gives 1 + 1 = 2. The count is
    // set before the write, so it means something only when the function returns true.
    if (rows)
        *rows = static_cast<int>(std::count(rewritten.begin(), rewritten.end(), '\n')) +
                (rewritten.empty() || rewritten.back() == '\n' ? 0 : 1);
    return WriteFileAtomically(fishFolder / "index.txt", rewritten, error);
}

void readResources::Start() {
    // An empty path joined with "index.txt" would name a file in the working directory, so it has
    // to stop here.
    if (projectFolder.empty()) {
        engine::Debug::LogError("readResources: no project folder set; the fish index stays as it is");
        return;
    }
    std::error_code ec;
    // This scan only fills the component's own list; RebuildFishIndex scans again for itself.
    if (fs::is_directory(projectFolder, ec)) {
        try {
            file = CollectFish(projectFolder);
        } catch (const fs::filesystem_error &) {
            file.clear(); // RebuildFishIndex reports it
        }
    }
    std::string error;
    if (!RebuildFishIndex(projectFolder, error))
        engine::Debug::LogError("readResources: " + error + "; the fish index stays as it is");
}

} // namespace game::devtools
