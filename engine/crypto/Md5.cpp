/*
 * Computes MD5 digests through OpenSSL; Hex spells out the bytes that Digest returns.
 */
#include "engine/crypto/Md5.h"

#include <stdexcept>

#include <openssl/evp.h>

#include "engine/crypto/EvpCipher.h"

namespace engine {

std::array<std::uint8_t, 16> Md5::Digest(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int size = 0;
    EVP_MD *md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    // A failed fetch leaves md null, and the && then skips the digest call.
    bool ok = md && EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, md, nullptr) == 1 && size == 16;
    // Freed before the throw so that neither path leaks; EVP_MD_free accepts null.
    EVP_MD_free(md);
    // MD5 is in OpenSSL's default provider; without it the installation is broken.
    if (!ok)
        throw std::runtime_error("MD5 unavailable: " + EvpCipher::LastOpenSslError("not found"));
    return digest;
}

std::string Md5::Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : Digest(bytes)) {
        // High digit first: 0x3f becomes "3f".
        text += kHex[b >> 4];
        text += kHex[b & 0x0f];
    }
    return text;
}

} // namespace engine
