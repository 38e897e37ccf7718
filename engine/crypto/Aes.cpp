#include "engine/crypto/Aes.h"

#include <fmt/format.h>

#include "engine/crypto/EvpCipher.h"

namespace engine {
namespace {

Result<Bytes> RunAes(std::span<const std::uint8_t> key, std::span<const std::uint8_t> input, bool encrypt) {
    const char *name = nullptr;
    switch (key.size()) {
    case 16:
        name = "AES-128-ECB";
        break;
    case 24:
        name = "AES-192-ECB";
        break;
    case 32:
        name = "AES-256-ECB";
        break;
    default:
        return Result<Bytes>::Fail(fmt::format("AES needs a key of 16, 24 or 32 bytes, not {}", key.size()));
    }
    return EvpCipher::Run(name, key, {}, input, encrypt);
}

} // namespace

Result<Bytes> Aes::EncryptEcb(std::span<const std::uint8_t> key, std::span<const std::uint8_t> plain) {
    return RunAes(key, plain, true);
}

Result<Bytes> Aes::DecryptEcb(std::span<const std::uint8_t> key, std::span<const std::uint8_t> cipher) {
    return RunAes(key, cipher, false);
}

} // namespace engine
