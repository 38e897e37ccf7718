// AES in ECB mode with PKCS#7 padding (the save file and the configuration resource).
#pragma once

#include <span>

#include "engine/crypto/Bytes.h"
#include "engine/platform/files/Result.h"

namespace engine {

/// AES-128/192/256-ECB with PKCS#7 padding; the key length (16, 24 or 32 bytes) picks the variant.
class Aes {
  public:
    /// Encrypts a whole message.
    static Result<Bytes> EncryptEcb(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plain);
    /// Decrypts a whole message; a wrong key or damaged data is an error, never garbage passed through.
    static Result<Bytes> DecryptEcb(std::span<const std::uint8_t> key, std::span<const std::uint8_t> cipher);
};

} // namespace engine
