// Unpacks zip archives into a folder, refusing entries that would land outside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string_view>

#include "engine/platform/files/Result.h"

namespace engine {

/// Bounds that an archive must stay within to be unpacked.
struct ZipLimits {
    /// Largest uncompressed size of one entry.
    std::uint64_t maxEntryBytes = std::uint64_t{1} << 30;
    /// Largest uncompressed size of all entries together.
    std::uint64_t maxTotalBytes = std::uint64_t{4} << 30;
    /// Largest number of entries.
    std::uint64_t maxEntries = 100000;
};

/// Extracts a whole archive into a new folder: all of it appears at once, or nothing does.
class ZipExtractor {
  public:
    /// Unpacks the archive into `target`, which must not exist yet. Entries go to a temporary sibling folder that
    /// is renamed to `target` only when every entry is written; on any failure the sibling is removed.
    static Status Extract(const std::filesystem::path &archive, const std::filesystem::path &target,
                          const ZipLimits &limits = {}, std::stop_token stop = {});
    /// Refuses names that are empty, absolute or contain a ".." component.
    static Status CheckEntryName(std::string_view name);
};

} // namespace engine
