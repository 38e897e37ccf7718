/*
 * Holds RGBA pixels in memory and changes them as a whole or one at a time. LoadImage decodes a
 * file's bytes and passes them to SetPixelsTopDown, which turns the rows over into bottom-up
 * order. Whole-image changes raise the version themselves, while SetPixel leaves that to Apply.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/platform/media/ImageDecoder.h"

namespace engine {

namespace {
int ClampSize(int v) { return std::clamp(v, 1, ImageDecoder::kMaxDimension); }
// Adding 0.5 rounds to nearest instead of down: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

Texture2D::Texture2D(int width, int height) { Resize(width, height); }

void Texture2D::Resize(int width, int height) {
    width_ = ClampSize(width);
    height_ = ClampSize(height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
    Touch();
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    auto decoded = ImageDecoder::FromMemory(bytes);
    if (!decoded) {
        Debug::LogErrorf("Texture \"{}\": the image cannot be read: {}", name, decoded.Error());
        return false;
    }
    const DecodedImage &image = decoded.Value();
    SetPixelsTopDown(image.width, image.height, image.rgba);
    return true;
}

void Texture2D::SetPixelsTopDown(int width, int height, std::span<const uint8_t> rgba) {
    // A negative width would turn into a huge size_t, so it counts as 0 here and is rejected
    // below.
    size_t row = static_cast<size_t>(std::max(width, 0)) * 4;
    if (width < 1 || height < 1 || width > ImageDecoder::kMaxDimension || height > ImageDecoder::kMaxDimension ||
        rgba.size() < row * static_cast<size_t>(height)) {
        // Size, pixels and version are still untouched at this point.
        Debug::LogErrorf("Texture \"{}\": {} bytes do not hold a {} x {} image", name, rgba.size(), width, height);
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.resize(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels_[static_cast<size_t>(height - 1 - y) * row], &rgba[static_cast<size_t>(y) * row], row);
    Touch();
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t *p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, const Color &color) {
    // Writes outside the texture are dropped, unlike reads in GetPixel, which take the nearest
    // edge pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t *p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

void Texture2D::Fill(const Color &color) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            SetPixel(x, y, color);
    // One version step for the whole fill.
    Touch();
}

std::shared_ptr<Texture2D> Texture2D::White() {
    // All callers get the same object, so a change to it shows wherever it is used.
    static auto white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->name = "white";
        return t;
    }();
    return white;
}

} // namespace engine
