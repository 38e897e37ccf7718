/*
 * Turns a save record into enciphered text on disk and back, and wraps the file operations around
 * it. Writing goes from record to JSON, AES, Base64 and an atomic file write; reading runs the
 * same steps in reverse, except that plain JSON is recognised by a marker and skips the cipher.
 * Failed reads and writes come back as a Result or Status with a message, and an empty file is a
 * success without a record.
 */
#include "game/foundation/save/IOHelper.h"

#include <chrono>
#include <filesystem>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Bytes.h"
#include "engine/platform/files/FileIO.h"

namespace game {

using engine::Result;
using engine::Status;

Result<std::string> IOHelper::RijndaelEncrypt(std::string_view text, std::string_view key) {
    auto cipher = engine::Aes::EncryptEcb(engine::AsBytes(key), engine::AsBytes(text));
    if (!cipher)
        return Result<std::string>::Fail(cipher.Error());
    return Result<std::string>::Ok(engine::Base64::Encode(cipher.Value()));
}

Result<std::string> IOHelper::RijndaelDecrypt(std::string_view base64, std::string_view key) {
    auto bytes = engine::Base64::Decode(base64);
    if (!bytes)
        return Result<std::string>::Fail(bytes.Error());
    auto plain = engine::Aes::DecryptEcb(engine::AsBytes(key), bytes.Value());
    if (!plain)
        return Result<std::string>::Fail(plain.Error());
    return Result<std::string>::Ok(engine::BytesToString(plain.Value()));
}

Status IOHelper::SetData(const std::string &fileName, const SaveData &record) {
    // Nothing touches the file until enciphering has succeeded.
    auto text = RijndaelEncrypt(record.ToJson(), engine::build::kSaveKey);
    if (!text)
        return Status::Fail("cannot encipher the record: " + text.Error());
    return engine::FileIO::WriteTextAtomic(fileName, text.Value());
}

Result<std::optional<SaveData>> IOHelper::GetData(const std::string &fileName) {
    using R = Result<std::optional<SaveData>>;
    auto text = engine::FileIO::ReadText(fileName, kMaxFileBytes);
    if (!text)
        return R::Fail(text.Error());
    return FromText(std::move(text).Value(), fileName);
}

Result<std::optional<SaveData>> IOHelper::FromText(std::string text, const std::string &fileName) {
    using R = Result<std::optional<SaveData>>;
    // Decided before the cipher step, so an empty file is told apart from one that cannot be
    // deciphered.
    if (text.empty())
        return R::Ok(std::nullopt);
    std::string json = std::move(text);
    // Relies on SaveData::ToJson writing the OnlineTimeLog member in every record; renaming it
    // there would send plain files to the decipher step.
    if (json.find(kPlainMarker) == std::string::npos) {
        auto plain = RijndaelDecrypt(json, engine::build::kSaveKey);
        if (!plain)
            return R::Fail("cannot decipher " + fileName + ": " + plain.Error());
        json = std::move(plain).Value();
    }
    std::string error;
    auto record = SaveData::FromJson(json, &error);
    if (!record)
        return R::Fail("cannot read " + fileName + ": " + error);
    return R::Ok(std::move(record));
}

// The error_code overload does not throw; a path that cannot be examined counts as no file.
bool IOHelper::IsFileExists(const std::string &path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool IOHelper::IsDirectoryExists(const std::string &path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

Status IOHelper::CreateFile(const std::string &fileName, std::string_view content) {
    return engine::FileIO::WriteTextAtomic(fileName, content);
}

Status IOHelper::CreateDirectory(const std::string &path) { return engine::FileIO::EnsureDirectory(path); }

Status IOHelper::ClearData(const std::string &fileName) { return engine::FileIO::RemoveFile(fileName); }

Result<std::string> IOHelper::KeepAside(const std::string &fileName) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // For a file named Save and stamp 100, the names tried are Save.unreadable-100,
    // Save.unreadable-100-1, Save.unreadable-100-2 and so on until one is free.
    std::string aside = fmt::format("{}.unreadable-{}", fileName, stamp);
    std::error_code ec;
    // A rename replaces its target: never let it take an older copy kept aside within the same second.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n)
        aside = fmt::format("{}.unreadable-{}-{}", fileName, stamp, n);
    // When the rename fails, the caller gets the system's message instead of a new name.
    std::filesystem::rename(fileName, aside, ec);
    if (ec)
        return Result<std::string>::Fail(ec.message());
    return Result<std::string>::Ok(aside);
}

} // namespace game
