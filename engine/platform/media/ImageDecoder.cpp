#include "engine/platform/media/ImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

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

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t BigEndian32(const std::uint8_t *p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

/// Walks a PNG's chunks before stb sees them. An empty image-data chunk is refused: stb copies it through a null
/// buffer. Gives the problem, or nothing when the chunks are fine for the decoder.
std::optional<std::string> CheckPngChunks(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.data()))
        return std::nullopt; // not a PNG
    size_t at = sizeof kPngSignature;
    while (bytes.size() - at >= 8) {
        const std::uint32_t length = BigEndian32(bytes.data() + at);
        const std::string_view type(reinterpret_cast<const char *>(bytes.data() + at + 4), 4);
        if (type == "IDAT" && length == 0)
            return "PNG chunk IDAT at byte " + std::to_string(at) + " is empty";
        if (type == "IEND")
            break;
        const size_t chunk = 12 + static_cast<size_t>(length);
        if (chunk > bytes.size() - at)
            break; // truncated: the decoder reports it
        at += chunk;
    }
    return std::nullopt;
}

} // namespace

Result<DecodedImage> ImageDecoder::FromMemory(std::span<const std::uint8_t> bytes) {
    using R = Result<DecodedImage>;
    if (bytes.empty())
        return R::Fail("empty image data");
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return R::Fail("image data too large");
    if (auto problem = CheckPngChunks(bytes))
        return R::Fail("cannot decode image: " + *problem);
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
