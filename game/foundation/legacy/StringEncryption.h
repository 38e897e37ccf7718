// Ciphers and digests of the player-info file: DES-CBC with the build's vector, and MD5 texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/files/Result.h"

namespace game {

/// DES text cipher and MD5 helpers; every failure is an error result, never the input handed back.
class StringEncryption {
  public:
    /// The 8-byte initialisation vector (a build setting).
    static std::span<const std::uint8_t, 8> Keys();
    /// Base64 of DES-CBC (PKCS#7) of the UTF-8 text under the UTF-8 bytes of the key's first 8 characters.
    static engine::Result<std::string> EncryptDES(std::string_view text, std::string_view key);
    /// The inverse of EncryptDES under the UTF-8 bytes of the whole key; a failure also logs "catch".
    static engine::Result<std::string> DecryptDES(std::string_view base64, std::string_view key);
    /// Lower-case hexadecimal MD5 of the text in a character set: "utf-8" or "ascii" (any letter case).
    static engine::Result<std::string> GetMD5_32(std::string_view text, std::string_view charset);
    /// Upper-case hexadecimal of bytes 4 to 11 of the MD5 of the UTF-8 text.
    static std::string GetMd5_16(std::string_view text);
};

} // namespace game
