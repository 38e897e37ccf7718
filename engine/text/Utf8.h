// UTF-8 to code points and back, tolerant of broken input.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Stand-in for a byte sequence that is not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Decodes UTF-8; each invalid or truncated sequence becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
/// Encodes code points as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::u32string_view text);

} // namespace engine
