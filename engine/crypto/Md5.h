// The MD5 digest.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace engine {

/// MD5 through OpenSSL, as raw bytes or lower-case hexadecimal.
class Md5 {
  public:
    /// The 16-byte digest.
    static std::array<std::uint8_t, 16> Digest(std::span<const std::uint8_t> bytes);
    /// The digest as 32 lower-case hexadecimal digits.
    static std::string Hex(std::span<const std::uint8_t> bytes);
};

} // namespace engine
