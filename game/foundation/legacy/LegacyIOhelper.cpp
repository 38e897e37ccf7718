/*
 * Moves the player info between JSON text and its enciphered file on disk. Writing enciphers the
 * text, makes the folder, refuses a folder standing at the file's own path and then writes
 * atomically; reading fetches the text and deciphers it with the same key. The typed templates in
 * the header go through this pair, and each step that fails ends the call with an error result.
 */
#include "game/foundation/legacy/LegacyIOhelper.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/platform/files/FileIO.h"
#include "game/foundation/legacy/Constant.h"
#include "game/foundation/legacy/StringEncryption.h"

namespace game {

using engine::Result;
using engine::Status;

namespace {

/// The player-info file inside a folder.
std::string DataFile(const std::string &path) { return path + Constant::DataName; }

} // namespace

Status IOhelper::SetText(const std::string &path, std::string_view json) {
    // Enciphering comes before anything touches the disk, so a failure here leaves the folder and
    // any earlier file as they were.
    auto text = StringEncryption::EncryptDES(json, Constant::DussecretKey());
    if (!text)
        return Status::Fail("cannot encipher the player info: " + text.Error());
    if (Status made = CreateDiretore(path); !made)
        return made;
    const std::string file = DataFile(path);
    engine::Debug::LogError(file + "                 DIR");
    // The current save keeps its folder at this very path; never replace a folder with the file.
    if (GetIsDirectoryExists(file))
        return Status::Fail(file + " is a folder, not the player-info file");
    return CreateFile(file, text.Value());
}

Result<std::string> IOhelper::GteText(const std::string &path) {
    const std::string file = DataFile(path);
    auto text = engine::FileIO::ReadText(file);
    if (!text)
        return text;
    auto json = StringEncryption::DecryptDES(text.Value(), Constant::DussecretKey());
    if (!json)
        return Result<std::string>::Fail("cannot decipher " + file + ": " + json.Error());
    return json;
}

bool IOhelper::GetIsFileExists(const std::string &path) {
    std::error_code ec;
    // The error_code overload gives false instead of throwing when the path cannot be examined; a
    // folder at the path also gives false.
    return std::filesystem::is_regular_file(path, ec);
}

bool IOhelper::GetIsDirectoryExists(const std::string &path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

Status IOhelper::CreateFile(const std::string &path, std::string_view content) {
    return engine::FileIO::WriteTextAtomic(path, content);
}

Status IOhelper::CreateDiretore(const std::string &path) { return engine::FileIO::EnsureDirectory(path); }

Status IOhelper::DeleteFile(const std::string &path) { return engine::FileIO::RemoveFile(path); }

} // namespace game
