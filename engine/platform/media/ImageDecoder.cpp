#include "engine/platform/media/ImageDecoder.h"

#include <climits>
#include <cstdlib>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/platform/files/FileIO.h"

namespace engine {

static_assert(ImageDecoder::kMaxDimension == STBI_MAX_DIMENSIONS);

Result<DecodedImage> ImageDecoder::FromMemory(std::span<const std::uint8_t> bytes) {
    using R = Result<DecodedImage>;
    if (bytes.empty())
        return R::Fail("empty image data");
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return R::Fail("image data too large");
    int width = 0, height = 0, channels = 0;
    // stb keeps its failure reason in thread-local storage, so workers may decode at once.
    stbi_uc *pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, STBI_rgb_alpha);
    if (!pixels)
        return R::Fail(std::string("cannot decode image: ") + stbi_failure_reason());
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return R::Ok(std::move(image));
}

Result<DecodedImage> ImageDecoder::FromFile(const std::filesystem::path &file) {
    Result<std::vector<std::uint8_t>> bytes = FileIO::ReadBytes(file);
    if (!bytes)
        return Result<DecodedImage>::Fail(bytes.Error());
    Result<DecodedImage> image = FromMemory(bytes.Value());
    if (!image)
        return Result<DecodedImage>::Fail(file.string() + ": " + image.Error());
    return image;
}

} // namespace engine
