/*
 * Encodes an RGBA image as a PNG in memory and hands the finished bytes to an atomic file write,
 * so bad input or a failed encode returns before the file is touched.
 */
#include <cstring>

#include "engine/render/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/platform/files/FileIO.h"

namespace engine {

namespace {
// The encoder's output callback: context is the std::string that Write passes in, and appending
// keeps the bytes in order however many calls deliver them.
void Append(void *context, void *data, int size) {
    auto *out = static_cast<std::string *>(context);
    out->append(static_cast<const char *>(data), static_cast<size_t>(size));
}
} // namespace

Status PngWriter::Write(const std::filesystem::path &file, const PixelImage &image) {
    size_t row = static_cast<size_t>(image.width) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < row * static_cast<size_t>(image.height))
        return Status::Fail("the image is empty or short of pixels");
    // PNG rows run from the top.
    std::vector<uint8_t> flipped(row * static_cast<size_t>(image.height));
    // With height 3, output row 0 copies source row 2.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row],
                    &image.rgba[static_cast<size_t>(image.height - 1 - y) * row], row);
    std::string png;
    if (!stbi_write_png_to_func(Append, &png, image.width, image.height, 4, flipped.data(), static_cast<int>(row)))
        return Status::Fail("the PNG could not be encoded");
    return FileIO::WriteTextAtomic(file, png);
}

} // namespace engine
