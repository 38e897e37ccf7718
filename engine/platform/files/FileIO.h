// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/files/Result.h"

namespace engine {

/// File helpers that report failures with the path and the system's reason.
class FileIO {
  public:
    /// Replaces the file's content with these bytes so that a crash leaves the old or the new file, never a mix.
    /// The bytes go to a temporary beside the file first; once a plain file is replaced, its previous content stays
    /// in that temporary (".<file>.tmp-reused", never read back) to be written over by the next write, and goes with
    /// the other leftovers at the next start.
    static Status WriteAtomic(const std::filesystem::path &file, std::span<const std::uint8_t> bytes);
    /// WriteAtomic with text (written as is, no byte-order mark).
    static Status WriteTextAtomic(const std::filesystem::path &file, std::string_view text);
    /// No bound on the size of a read.
    static constexpr std::uint64_t kAnySize = UINT64_MAX;

    /// The whole file as bytes; a file larger than maxBytes is an error, found before anything is read.
    static Result<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path &file,
                                                       std::uint64_t maxBytes = kAnySize);
    /// The whole file as text (bytes as they are; a UTF-8 byte-order mark is kept); a file larger than maxBytes is an
    /// error, found before anything is read.
    static Result<std::string> ReadText(const std::filesystem::path &file, std::uint64_t maxBytes = kAnySize);
    /// The start of the error of a read refused for the file's size ("<file> is larger than N bytes").
    static bool IsTooLarge(std::string_view error);
    /// Creates the folder and its parents when missing.
    static Status EnsureDirectory(const std::filesystem::path &folder);
    /// Deletes the file; a missing file is not an error.
    static Status RemoveFile(const std::filesystem::path &file);
    /// Deletes the temporary files that WriteAtomic left in the folder when the program was killed mid-write (only
    /// its own names, ".<file>.tmp-XXXXXX", and only files older than this run), with one log line when any went.
    /// Gives how many were deleted.
    static int RemoveLeftoverTemporaries(const std::filesystem::path &folder);
    /// True for a name WriteAtomic gives its temporary files.
    static bool IsTemporaryName(std::string_view name);
};

} // namespace engine
