/*
 * Converts text to and from Base64-wrapped DES-CBC and produces two shapes of MD5 text. Encryption
 * cuts the key to its first eight characters, runs the cipher with the vector from Keys and
 * encodes the result; decryption decodes first and then deciphers with the same vector. The local
 * helpers walk UTF-8 by hand: SequenceLength proposes a length from the lead byte, which ToAscii
 * has IsWholeSequence confirm, while FirstCharacters relies on that length alone.
 */
#include "game/foundation/legacy/StringEncryption.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Bytes.h"
#include "engine/crypto/Des.h"
#include "engine/crypto/Md5.h"

namespace game {

using engine::Result;

namespace {

constexpr size_t kDesKeyCharacters = 8;
constexpr size_t kMd5HalfFirst = 4;
constexpr size_t kMd5HalfCount = 8;

/// Length in bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    // Bytes above 0xF4 cannot start a sequence but also land here, so 0xF5 gives 1 while 0xE2
    // gives 3.
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to 1 together with ASCII
    // and the continuation bytes 0x80 to 0xBF.
    if (lead >= 0xC2)
        return 2;
    return 1;
}

/// True when bytes [at, at + length) form one well-formed UTF-8 sequence.
bool IsWholeSequence(std::string_view text, size_t at, size_t length) {
    // Length 1 covers both ASCII and stray bytes, and only values below 0x80 pass.
    if (length == 1)
        return static_cast<unsigned char>(text[at]) < 0x80;
    if (at + length > text.size())
        return false;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return false;
    const auto lead = static_cast<unsigned char>(text[at]);
    // This read stays in bounds because the length is at least 2 here and the size check has
    // passed. The lead byte narrows what may follow: ED A0 80 would decode to U+D800 and is
    // rejected.
    const auto next = static_cast<unsigned char>(text[at + 1]);
    if (lead == 0xE0 && next < 0xA0)
        return false; // overlong
    if (lead == 0xED && next > 0x9F)
        return false; // surrogate
    if (lead == 0xF0 && next < 0x90)
        return false; // overlong
    if (lead == 0xF4 && next > 0x8F)
        return false; // past U+10FFFF
    return true;
}

/// The text in ASCII: each character outside it (or each undecodable byte) becomes "?".
std::string ToAscii(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        if (IsWholeSequence(text, at, length)) {
            out += length == 1 ? text[at] : '?';
            at += length;
        } else {
            // Only one byte is skipped, so a good character after a broken one survives: C3 41
            // gives "?A", whereas the whole pair C3 A9 gives a single "?".
            out += '?';
            ++at;
        }
    }
    return out;
}

/// The bytes of the first `count` characters of a UTF-8 text; none when it has fewer.
std::optional<std::string_view> FirstCharacters(std::string_view text, size_t count) {
    size_t at = 0;
    for (size_t n = 0; n < count; ++n) {
        if (at >= text.size())
            return std::nullopt;
        // The step is clamped to the bytes left, so a cut-off last sequence counts as one
        // character and the position never passes the end.
        at += std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
    }
    return text.substr(0, at);
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::span<const std::uint8_t, 8> StringEncryption::Keys() { return engine::build::kPlayerInfoIv; }

Result<std::string> StringEncryption::EncryptDES(std::string_view text, std::string_view key) {
    using R = Result<std::string>;
    const auto keyBytes = FirstCharacters(key, kDesKeyCharacters);
    if (!keyBytes)
        return R::Fail(fmt::format("DES key needs {} characters", kDesKeyCharacters));
    auto cipher = engine::Des::EncryptCbc(engine::AsBytes(*keyBytes), Keys(), engine::AsBytes(text));
    if (!cipher)
        return R::Fail(cipher.Error());
    return R::Ok(engine::Base64::Encode(cipher.Value()));
}

Result<std::string> StringEncryption::DecryptDES(std::string_view base64, std::string_view key) {
    using R = Result<std::string>;
    auto fail = [](const std::string &reason) {
        engine::Debug::Log("catch");
        return R::Fail(reason);
    };
    auto bytes = engine::Base64::Decode(base64);
    if (!bytes)
        return fail(bytes.Error());
    auto plain = engine::Des::DecryptCbc(engine::AsBytes(key), Keys(), bytes.Value());
    if (!plain)
        return fail(plain.Error());
    return R::Ok(engine::BytesToString(plain.Value()));
}

Result<std::string> StringEncryption::GetMD5_32(std::string_view text, std::string_view charset) {
    const std::string name = LowerAscii(charset);
    if (name == "utf-8")
        return Result<std::string>::Ok(engine::Md5::Hex(engine::AsBytes(text)));
    if (name == "ascii" || name == "us-ascii")
        return Result<std::string>::Ok(engine::Md5::Hex(engine::AsBytes(ToAscii(text))));
    return Result<std::string>::Fail(fmt::format("unknown character set \"{}\"", charset));
}

// Takes the middle eight of the digest's sixteen bytes, two digits each. For empty text, whose MD5
// is d41d8cd98f00b204e9800998ecf8427e, the result is 8F00B204E9800998.
std::string StringEncryption::GetMd5_16(std::string_view text) {
    const auto digest = engine::Md5::Digest(engine::AsBytes(text));
    std::string out;
    for (size_t i = kMd5HalfFirst; i < kMd5HalfFirst + kMd5HalfCount; ++i)
        out += fmt::format("{:02X}", digest[i]);
    return out;
}

} // namespace game
