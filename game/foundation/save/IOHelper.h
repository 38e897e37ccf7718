// The save file's cipher and file helpers: Base64 of AES-256-ECB (PKCS#7) of the record's UTF-8 JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/files/Result.h"
#include "game/foundation/save/SaveData.h"

namespace game {

/// Reads and writes the enciphered save file.
class IOHelper {
  public:
    /// Text that marks a file as plain JSON (every record's JSON holds it; Base64 never does).
    static constexpr std::string_view kPlainMarker = "OnlineTimeLog";
    /// Largest save file read (4 MiB, far above any real record); a larger one is unreadable and set aside unread.
    static constexpr std::uint64_t kMaxFileBytes = 4u << 20;

    /// Writes the record enciphered under the build's save key, atomically (the old file survives a crash).
    static engine::Status SetData(const std::string &fileName, const SaveData &record);
    /// Reads a record: none with an empty reason for an empty file, none with the reason when the file is
    /// missing, cannot be deciphered or does not parse.
    static engine::Result<std::optional<SaveData>> GetData(const std::string &fileName);
    /// GetData on the text of a file already read (fileName is used in messages).
    static engine::Result<std::optional<SaveData>> FromText(std::string text, const std::string &fileName);
    /// Base64 of the AES encryption of text under the UTF-8 bytes of key (32 or 16 bytes).
    static engine::Result<std::string> RijndaelEncrypt(std::string_view text, std::string_view key);
    /// The inverse of RijndaelEncrypt.
    static engine::Result<std::string> RijndaelDecrypt(std::string_view base64, std::string_view key);

    static bool IsFileExists(const std::string &path);
    static bool IsDirectoryExists(const std::string &path);
    /// Writes plain text into the file.
    static engine::Status CreateFile(const std::string &fileName, std::string_view content);
    /// Creates the folder when missing.
    static engine::Status CreateDirectory(const std::string &path);
    /// Deletes the file.
    static engine::Status ClearData(const std::string &fileName);
    /// Moves an unreadable file out of the way, to a new name beside it ("<file>.unreadable-<seconds>", never one
    /// already taken), so that later writes cannot overwrite the player's bytes. Gives the new name.
    static engine::Result<std::string> KeepAside(const std::string &fileName);
};

} // namespace game
