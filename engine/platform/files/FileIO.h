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
    static Status WriteAtomic(const std::filesystem::path &file, std::span<const std::uint8_t> bytes);
    /// WriteAtomic with text (written as is, no byte-order mark).
    static Status WriteTextAtomic(const std::filesystem::path &file, std::string_view text);
    /// The whole file as bytes.
    static Result<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path &file);
    /// The whole file as text (bytes as they are; a UTF-8 byte-order mark is kept).
    static Result<std::string> ReadText(const std::filesystem::path &file);
    /// Creates the folder and its parents when missing.
    static Status EnsureDirectory(const std::filesystem::path &folder);
    /// Deletes the file; a missing file is not an error.
    static Status RemoveFile(const std::filesystem::path &file);
};

} // namespace engine
