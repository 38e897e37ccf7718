#include "engine/crypto/Des.h"

#include <mutex>

#include <openssl/provider.h>

#include "engine/crypto/EvpCipher.h"

namespace engine {
namespace {
// Loaded for the whole run; kept here so they stay reachable.
OSSL_PROVIDER *g_legacy = nullptr;
OSSL_PROVIDER *g_default = nullptr;
} // namespace

Status Des::EnsureLegacyProvider() {
    static std::once_flag once;
    static Status status = Status::Ok();
    std::call_once(once, [] {
        // Loading any provider by hand stops OpenSSL from loading the default one by itself, so load both.
        g_legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        g_default = OSSL_PROVIDER_load(nullptr, "default");
        if (!g_legacy || !g_default)
            status =
                Status::Fail("OpenSSL's legacy provider cannot be loaded: " + EvpCipher::LastOpenSslError("not found"));
    });
    return status;
}

Result<Bytes> Des::EncryptCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                              std::span<const std::uint8_t> plain) {
    if (Status ready = EnsureLegacyProvider(); !ready)
        return Result<Bytes>::Fail(ready);
    return EvpCipher::Run("DES-CBC", key, iv, plain, true);
}

Result<Bytes> Des::DecryptCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                              std::span<const std::uint8_t> cipher) {
    if (Status ready = EnsureLegacyProvider(); !ready)
        return Result<Bytes>::Fail(ready);
    return EvpCipher::Run("DES-CBC", key, iv, cipher, false);
}

} // namespace engine
