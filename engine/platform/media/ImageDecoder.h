// Decodes PNG, JPEG and TGA images to 8-bit RGBA pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/platform/files/Result.h"

namespace engine {

/// Pixels of a decoded image: rows from the top, 4 bytes (R, G, B, A) a pixel.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Image decoding through stb_image; images without alpha get A = 255.
class ImageDecoder {
  public:
    /// Largest width or height accepted.
    static constexpr int kMaxDimension = 16384;

    /// Decodes an image file.
    static Result<DecodedImage> FromFile(const std::filesystem::path &file);
    /// Decodes an image held in memory.
    static Result<DecodedImage> FromMemory(std::span<const std::uint8_t> bytes);
};

} // namespace engine
