// A texture with pixels in memory: from an image file, or set pixel by pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine {

/// RGBA8 pixels, rows from the bottom (texture coordinate (0, 0) is the lower-left texel).
class Texture2D : public Texture {
  public:
    /// A texture of this size, opaque white (sizes below 1 become 1; above the decoder's limit are clamped).
    Texture2D(int width = 1, int height = 1);

    int width() const override { return width_; }
    int height() const override { return height_; }

    /// Replaces size and pixels from an encoded image (PNG, JPEG, TGA); false (logged, unchanged) on bad data.
    bool LoadImage(std::span<const uint8_t> bytes);
    /// Replaces size and pixels with RGBA rows given from the top (as image files and decoders store them).
    void SetPixelsTopDown(int width, int height, std::span<const uint8_t> rgba);
    /// Changes the size; the pixels become opaque white.
    void Resize(int width, int height);

    /// The pixel at (x, y) from the lower left; coordinates are clamped to the texture.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color &color);
    /// Fills every pixel.
    void Fill(const Color &color);
    /// Marks the pixels changed (after SetPixel) so back ends upload them again.
    void Apply() { Touch(); }

    /// RGBA bytes, rows from the bottom.
    const std::vector<uint8_t> &pixels() const { return pixels_; }

    /// A shared 1 x 1 opaque white texture.
    static std::shared_ptr<Texture2D> White();

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

} // namespace engine
