// Raw byte files by name inside the persistent data folder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/crypto/Bytes.h"
#include "engine/platform/files/Result.h"

namespace game::fenlock {

/// Whole-file byte storage in the persistent data folder; a name is one plain file name and never leaves the folder.
class Archive {
  public:
    /// All bytes of the named file; none when it does not exist; an error for a name that would leave the folder.
    static engine::Result<std::optional<engine::Bytes>> Read(std::string_view name);
    /// Makes the bytes the named file's whole content, atomically.
    static engine::Status Save(std::string_view name, std::span<const std::uint8_t> data);
    /// Refuses empty names, separators ("/", "\\"), "..", absolute paths and NUL characters.
    static engine::Status CheckName(std::string_view name);
};

} // namespace game::fenlock
