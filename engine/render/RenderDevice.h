// The back end a frame is drawn by: OpenGL ES 3 with a window, or the null device headless.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

/// RGBA8 pixels of a drawn image, rows from the bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    /// The pixel at (x, y) from the lower left as 0-255 channels (zeros outside).
    std::array<uint8_t, 4> At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {0, 0, 0, 0};
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

/// A rectangle of whole pixels from the lower left (scissor boxes).
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelBox &o) const = default;
};

/// Draws frames. Main thread only.
class RenderDevice {
  public:
    virtual ~RenderDevice() = default;
    /// A short name for logs ("null", "OpenGL ES").
    virtual std::string Name() const = 0;
    /// Draws a whole frame into the screen (and the render textures its cameras target).
    virtual void Render(const RenderFrame &frame) = 0;
    /// The pixels of the last frame drawn to the screen; empty when the device keeps none (the null device).
    virtual PixelImage ReadScreen() = 0;
};

} // namespace engine
