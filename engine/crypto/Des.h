// DES in CBC mode with PKCS#7 padding (the old player-info file).
#pragma once

#include <span>

#include "engine/crypto/Bytes.h"
#include "engine/platform/files/Result.h"

namespace engine {

/// DES-CBC with PKCS#7 padding through OpenSSL's legacy provider, which is loaded on first use.
class Des {
  public:
    /// Encrypts with an 8-byte key and an 8-byte vector.
    static Result<Bytes> EncryptCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> plain);
    /// Decrypts with an 8-byte key and an 8-byte vector; bad padding is an error.
    static Result<Bytes> DecryptCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> cipher);
    /// Loads the legacy provider once; an error when OpenSSL lacks it.
    static Status EnsureLegacyProvider();
};

} // namespace engine
