/*
 * Holds the size and depth of a texture to draw into, and calls Touch only when the clamped size
 * really changes.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

// Any positive depthBits becomes 24, so 16 also gives 24.
RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits > 0 ? 24 : 0) {
    SetSize(width, height);
    wrapMode = TextureWrapMode::Clamp;
}

void RenderTexture::SetSize(int width, int height) {
    width = std::clamp(width, 1, kMaxDimension);
    height = std::clamp(height, 1, kMaxDimension);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    Touch();
}

} // namespace engine
