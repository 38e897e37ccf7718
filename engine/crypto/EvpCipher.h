// One-shot symmetric encryption and decryption through OpenSSL's EVP interface.
#pragma once

#include <span>
#include <string_view>

#include "engine/crypto/Bytes.h"
#include "engine/platform/files/Result.h"

namespace engine {

/// Runs a named OpenSSL cipher ("AES-256-ECB", "DES-CBC", ...) over a whole message with PKCS#7 padding.
class EvpCipher {
  public:
    /// Encrypts (`encrypt` true) or decrypts the input; the key and vector lengths must suit the cipher.
    static Result<Bytes> Run(const char *cipherName, std::span<const std::uint8_t> key,
                             std::span<const std::uint8_t> iv, std::span<const std::uint8_t> input, bool encrypt);
    /// The text of OpenSSL's latest errors on this thread (emptying its queue), or the fallback.
    static std::string LastOpenSslError(std::string_view fallback);
};

} // namespace engine
