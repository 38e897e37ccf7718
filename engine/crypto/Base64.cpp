/*
 * Converts bytes to one line of Base64 and back, leaving the conversion itself to OpenSSL. Its
 * block functions take int lengths, so Encode works in chunks while Decode refuses text that is
 * too long. Decode also checks length, padding and alphabet itself before OpenSSL sees the text.
 */
#include "engine/crypto/Base64.h"

#include <algorithm>
#include <climits>

#include <openssl/evp.h>

#include <fmt/format.h>

namespace engine {
namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The largest multiple of 4 that fits the int length EVP_DecodeBlock takes.
constexpr size_t kMaxText = (INT_MAX / 4) * 4;

} // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // EVP_EncodeBlock takes an int length; go in whole 3-byte groups to stay below it.
    constexpr size_t kChunk = 3 * 1024 * 1024;
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        size_t n = std::min(kChunk, bytes.size() - at);
        size_t start = text.size();
        // The extra byte is for the terminating NUL that EVP_EncodeBlock writes; the resize after
        // the call drops it, so the next chunk starts right behind the text.
        text.resize(start + 4 * ((n + 2) / 3) + 1);
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data() + start), bytes.data() + at,
                                      static_cast<int>(n));
        text.resize(start + static_cast<size_t>(written));
    }
    return text;
}

Result<Bytes> Base64::Decode(std::string_view text) {
    using R = Result<Bytes>;
    if (text.size() % 4 != 0)
        return R::Fail(fmt::format("Base64 text length {} is not a multiple of 4", text.size()));
    if (text.size() > kMaxText)
        return R::Fail("Base64 text too long");
    size_t padding = 0;
    // A non-empty text has at least 4 characters by now, so size() - 2 is in range.
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    // Checked here because EVP_DecodeBlock skips whitespace at the ends; an "=" before the final
    // padding fails too.
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!InAlphabet(text[i]))
            return R::Fail(fmt::format("Base64 text has a bad character at {}", i));
    // Three bytes per group, padding included: "Zg==" decodes to 3 bytes, and taking off its
    // padding of 2 leaves 1.
    Bytes out(text.size() / 4 * 3);
    if (text.empty())
        return R::Ok(std::move(out));
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char *>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0)
        return R::Fail("Base64 text cannot be decoded");
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<size_t>(n) - padding);
    return R::Ok(std::move(out));
}

} // namespace engine
