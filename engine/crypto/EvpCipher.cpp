/*
 * Runs one whole message through a cipher that OpenSSL looks up by name. Run checks the key,
 * vector and input lengths against what the cipher reports, then goes through set-up, update and
 * final in that order, gathering the output in one buffer. Failures come back as a Result whose
 * text is drawn from OpenSSL's error queue.
 */
#include "engine/crypto/EvpCipher.h"

#include <climits>
#include <memory>

#include <openssl/err.h>
#include <openssl/evp.h>

#include <fmt/format.h>

namespace engine {
namespace {

// Lets unique_ptr release the OpenSSL objects, so each early return in Run frees them.
struct CipherFree {
    void operator()(EVP_CIPHER *c) const { EVP_CIPHER_free(c); }
};
struct ContextFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

} // namespace

std::string EvpCipher::LastOpenSslError(std::string_view fallback) {
    std::string text;
    // ERR_get_error removes the oldest entry and returns 0 once the queue is empty, so the errors
    // are joined oldest first.
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty())
            text += "; ";
        text += buffer;
    }
    return text.empty() ? std::string(fallback) : text;
}

Result<Bytes> EvpCipher::Run(const char *cipherName, std::span<const std::uint8_t> key,
                             std::span<const std::uint8_t> iv, std::span<const std::uint8_t> input, bool encrypt) {
    using R = Result<Bytes>;
    // Errors left by earlier calls on this thread would otherwise appear in this call's message.
    ERR_clear_error();
    std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, cipherName, nullptr));
    if (!cipher)
        return R::Fail(fmt::format("{} unavailable: {}", cipherName, LastOpenSslError("not found")));
    const int keyLength = EVP_CIPHER_get_key_length(cipher.get());
    const int ivLength = EVP_CIPHER_get_iv_length(cipher.get());
    const int block = EVP_CIPHER_get_block_size(cipher.get());
    if (key.size() != static_cast<size_t>(keyLength))
        return R::Fail(fmt::format("{} needs a {}-byte key, not {} bytes", cipherName, keyLength, key.size()));
    // A cipher without a vector, such as one in ECB mode, reports length 0 and so needs an empty
    // iv.
    if (iv.size() != static_cast<size_t>(ivLength))
        return R::Fail(fmt::format("{} needs a {}-byte vector, not {} bytes", cipherName, ivLength, iv.size()));
    // Keeps the length within int for EVP_CipherUpdate, with room for the extra block of output.
    if (input.size() > static_cast<size_t>(INT_MAX - 2 * block))
        return R::Fail("input too large");
    if (!encrypt && (input.empty() || input.size() % static_cast<size_t>(block) != 0))
        return R::Fail(fmt::format("{} ciphertext must be a non-empty multiple of {} bytes, not {} bytes", cipherName,
                                   block, input.size()));
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher.get(), key.data(), iv.empty() ? nullptr : iv.data(),
                                   encrypt ? 1 : 0, nullptr) != 1)
        return R::Fail(fmt::format("{} setup failed: {}", cipherName, LastOpenSslError("unknown error")));
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1); // PKCS#7
    // Padding adds at most one block: with 8-byte blocks, 16 bytes in give 24 out.
    Bytes out(input.size() + static_cast<size_t>(block));
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return R::Fail(fmt::format("{} failed: {}", cipherName, LastOpenSslError("unknown error")));
    int tail = 0;
    // Final writes behind what update produced, so both counts are needed for the true length.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        // Wrong key or damaged data shows up here as bad padding.
        return R::Fail(fmt::format("{} {} failed: {}", cipherName, encrypt ? "encryption" : "decryption",
                                   LastOpenSslError("bad padding")));
    }
    out.resize(static_cast<size_t>(written + tail));
    return R::Ok(std::move(out));
}

} // namespace engine
