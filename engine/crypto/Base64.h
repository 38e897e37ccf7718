// Base64 with the standard alphabet and padding, on one line.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"
#include "engine/platform/files/Result.h"

namespace engine {

/// Base64 (RFC 4648 standard alphabet, "=" padding, no line breaks).
class Base64 {
  public:
    /// The text of the bytes.
    static std::string Encode(std::span<const std::uint8_t> bytes);
    /// The bytes of a text; anything but whole padded groups of the alphabet (whitespace included) is an error.
    static Result<Bytes> Decode(std::string_view text);
};

} // namespace engine
