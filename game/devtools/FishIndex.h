// The fish index tool: rebuilds the index of the fish model folders (ids, folder names, picture, skin and
// swim-preview files) in the developer's project.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game::devtools {

/// One fish model folder and its picture, skin and swim-preview files (empty when the folder has none).
struct fishdata {
    int id = 0;
    std::string filename, imgname, skilname, swimname;
    friend bool operator==(const fishdata &, const fishdata &) = default;
};

/// The columns of an index row that the tool rewrites.
struct FishIndexColumns {
    static constexpr int kId = 0, kFilename = 2, kImage = 13, kSkin = 14, kSwim = 15;
    static constexpr int kCount = 16;
};

/// The fish folders under `fishFolder`: every folder of every category folder, both sorted by name (so ids are the
/// same on every machine), ids counted from 0, filename "category/fish", and the first file (sorted by name) whose
/// name holds ".tga", ".png" or ".jpg", "-skin", "-游泳展示". Files directly in `fishFolder` or in a category are
/// skipped. Throws std::filesystem::filesystem_error when a folder cannot be read.
std::vector<fishdata> CollectFish(const std::filesystem::path &fishFolder);

/// The index text with each row's columns rewritten from the fish of the same position. Rows are the text split at
/// line feeds; the piece after the last line feed is rewritten too when it is not empty and is kept without a line
/// feed, so the text keeps its shape. A row's carriage return stays. Fails (with `error`, returning empty) when a
/// row has fewer than 16 columns or there are more rows than fish.
std::string RewriteFishIndex(std::string_view index, const std::vector<fishdata> &fish, std::string &error);

/// Writes `text` to `file` through a temporary file beside it and a rename, so a failed write leaves the old file.
bool WriteFileAtomically(const std::filesystem::path &file, std::string_view text, std::string &error);

/// The whole tool: reads `fishFolder`/index (index.txt, else index.csv), writes `fishFolder`/index.txt. On failure
/// nothing is written and `error` says why.
bool RebuildFishIndex(const std::filesystem::path &fishFolder, std::string &error, int *rows = nullptr);

/// The editor component: rebuilds the index of `projectFolder` (a setting of the developer's machine) when it
/// starts; `file` keeps the fish found.
class readResources : public engine::Behaviour {
  public:
    std::string projectFolder;
    std::vector<fishdata> file;
    template <class F> void Fields(F &f) { f("projectFolder", projectFolder); }
    void Start() override;
};

} // namespace game::devtools
