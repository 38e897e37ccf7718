// PNG files of drawn images (screenshots).
#pragma once

#include <filesystem>

#include "engine/platform/files/Result.h"
#include "engine/render/RenderDevice.h"

namespace engine {

/// Writes RGBA images as PNG files.
class PngWriter {
  public:
    /// Writes pixels given with rows from the bottom (as read back from the screen), atomically.
    static Status Write(const std::filesystem::path &file, const PixelImage &image);
};

} // namespace engine
