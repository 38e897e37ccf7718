// fish-index: rebuilds index.txt of the fish model folder from the folders on disk (development builds only).
#include <cstdio>
#include <string>

#include "game/devtools/FishIndex.h"

// Checks for a single folder argument, hands it to RebuildFishIndex and turns the outcome into a
// message and exit status: 0 done, 1 rebuild failed, 2 bad usage.
int main(int argc, char **argv) {
    // The count is tested first, so argv[1] is read only when it exists; "--help extra" has argc 3
    // and counts as misuse, not help.
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fputs(
            "usage: fish-index FISH_FOLDER\n"
            "  reads FISH_FOLDER/index.txt (or index.csv), rewrites the id, folder, picture, skin and swim\n"
            "  columns from FISH_FOLDER/<category>/<fish>/ (sorted by name) and replaces FISH_FOLDER/index.txt\n",
            argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    std::string error;
    int rows = 0;
    if (!game::devtools::RebuildFishIndex(argv[1], error, &rows)) {
        std::fprintf(stderr, "fish-index: %s; index.txt left as it was\n", error.c_str());
        return 1;
    }
    std::printf("fish-index: %d rows written to %s/index.txt\n", rows, argv[1]);
    return 0;
}
