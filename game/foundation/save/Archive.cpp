/*
 * Names are checked first, then joined to the persistent data folder, and the disk work is left to
 * FileIO. Read keeps a missing file apart from a failure: the first is a success holding no bytes,
 * the second an error.
 */
#include "game/foundation/save/Archive.h"

#include <filesystem>

#include "engine/platform/Platform.h"
#include "engine/platform/files/FileIO.h"

namespace game::fenlock {

using engine::Bytes;
using engine::Result;
using engine::Status;

namespace {

std::filesystem::path InDataFolder(std::string_view name) {
    return std::filesystem::path(engine::Platform::persistentDataPath()) / std::string(name);
}

} // namespace

Status Archive::CheckName(std::string_view name) {
    // The ".." test matches anywhere, so "a..b" is refused as well. The root path test catches
    // Windows names such as "C:save", which contain no separator, and "." would name the folder
    // itself.
    const bool escapes = name.empty() || name == "." || name.find('/') != std::string_view::npos ||
                         name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos ||
                         name.find('\0') != std::string_view::npos ||
                         std::filesystem::path(std::string(name)).has_root_path();
    if (escapes)
        return Status::Fail("archive name \"" + std::string(name) + "\" is not a plain file name");
    return Status::Ok();
}

Result<std::optional<Bytes>> Archive::Read(std::string_view name) {
    using R = Result<std::optional<Bytes>>;
    if (Status ok = CheckName(name); !ok)
        return R::Fail(ok);
    const auto file = InDataFolder(name);
    // With an error code passed in, exists does not throw on a file system error.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return R::Ok(std::nullopt);
    auto bytes = engine::FileIO::ReadBytes(file);
    if (!bytes)
        return R::Fail(bytes.Error());
    return R::Ok(std::move(bytes).Value());
}

Status Archive::Save(std::string_view name, std::span<const std::uint8_t> data) {
    if (Status ok = CheckName(name); !ok)
        return ok;
    return engine::FileIO::WriteAtomic(InDataFolder(name), data);
}

} // namespace game::fenlock
