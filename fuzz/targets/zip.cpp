// Zip archives as the content updater extracts them: all entries or nothing, never outside the target folder.
#include <filesystem>

#include "engine/platform/media/ZipExtractor.h"
#include "fuzz/FuzzTarget.h"

WILDSHOT_FUZZ_TARGET(zip) {
    const auto dir = fuzz::ScratchDir() / "zip";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    fuzz::WriteFile(dir / "in.zip", fuzz::Text(data, size));
    engine::ZipLimits limits;
    limits.maxEntryBytes = 16u << 20;
    limits.maxTotalBytes = 16u << 20;
    (void)engine::ZipExtractor::Extract(dir / "in.zip", dir / "out", limits);
    std::filesystem::remove_all(dir);
    return 0;
}
