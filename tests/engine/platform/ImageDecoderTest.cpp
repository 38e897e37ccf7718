/*
 * Checks that encoded pictures become rows of 8-bit RGBA, top row first, and that bad input
 * becomes an error message. Most pictures are produced on the spot by the stb writer, which hands
 * its output to a callback that collects it in a vector. Lossless formats are compared byte for
 * byte, JPEG within a tolerance.
 */
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "PlatformTestSupport.h"
#include "engine/platform/files/FileIO.h"
#include "engine/platform/media/ImageDecoder.h"

namespace engine {
namespace {

constexpr int kW = 4, kH = 2;

// A 4×2 image: top row red, green, blue, white; bottom row half-transparent black.
std::vector<std::uint8_t> Pixels() {
    // Sixteen bytes for the top row plus four pixels of four bytes below make 32, which is 4 × 2 ×
    // 4. The rows differ, so a flipped picture is noticed, and alpha 128 reveals a lost alpha
    // channel.
    std::vector<std::uint8_t> p = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    for (int i = 0; i < kW; ++i)
        p.insert(p.end(), {0, 0, 0, 128});
    return p;
}

// The writer may deliver a picture in several pieces, so each call adds to the end. The context
// must point to a byte vector.
void Append(void *context, void *data, int size) {
    auto *out = static_cast<std::vector<std::uint8_t> *>(context);
    out->insert(out->end(), static_cast<std::uint8_t *>(data), static_cast<std::uint8_t *>(data) + size);
}

TEST(ImageDecoder, PngAndTgaDecodeExactly) {
    const auto pixels = Pixels();
    std::vector<std::uint8_t> png, tga;
    // The last argument is the distance between rows in bytes, here 16 because the rows are packed
    // without padding.
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, kW, kH, 4, pixels.data(), kW * 4));
    ASSERT_TRUE(stbi_write_tga_to_func(Append, &tga, kW, kH, 4, pixels.data()));
    for (const auto *bytes : {&png, &tga}) {
        Result<DecodedImage> image = ImageDecoder::FromMemory(*bytes);
        ASSERT_TRUE(image) << image.Error();
        EXPECT_EQ(image.Value().width, kW);
        EXPECT_EQ(image.Value().height, kH);
        EXPECT_EQ(image.Value().rgba, pixels);
    }
}

TEST(ImageDecoder, HandMadeTgaWithoutAlphaGetsOpaquePixels) {
    // Uncompressed true-colour TGA, 2×1, 24 bits, top-left origin; pixels are stored B, G, R.
    const std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0,  0,    0,  0,  0,  0,  0,  0,
                                           2, 0, 1, 0, 24, 0x20, 10, 20, 30, 40, 50, 60};
    Result<DecodedImage> image = ImageDecoder::FromMemory(tga);
    ASSERT_TRUE(image) << image.Error();
    // The first pixel is stored as 10, 20, 30 and comes out as 30, 20, 10. The source has no
    // alpha, so 255 is filled in.
    EXPECT_EQ(image.Value().rgba, (std::vector<std::uint8_t>{30, 20, 10, 255, 60, 50, 40, 255}));
}

TEST(ImageDecoder, JpegDecodesCloseToTheSource) {
    std::vector<std::uint8_t> rgb(16 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 100;
        rgb[i + 2] = 50;
    }
    std::vector<std::uint8_t> jpg;
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpg, 16, 16, 3, rgb.data(), 95));
    test::TempFolder dir;
    ASSERT_TRUE(FileIO::WriteAtomic(dir / "flat.jpg", jpg));
    Result<DecodedImage> image = ImageDecoder::FromFile(dir / "flat.jpg");
    ASSERT_TRUE(image) << image.Error();
    // Three source channels still decode to four, giving 1024 bytes. This stops the test on a
    // mismatch, before the indexing below could run past the end.
    ASSERT_EQ(image.Value().rgba.size(), 16u * 16u * 4u);
    // JPEG rounds during colour conversion and quantisation, so the colours may drift slightly.
    // Alpha is not stored in the format and must be exactly 255.
    EXPECT_NEAR(image.Value().rgba[0], 200, 4);
    EXPECT_NEAR(image.Value().rgba[1], 100, 4);
    EXPECT_NEAR(image.Value().rgba[2], 50, 4);
    EXPECT_EQ(image.Value().rgba[3], 255);
}

TEST(ImageDecoder, BadInputIsAnError) {
    const auto pixels = Pixels();
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, kW, kH, 4, pixels.data(), kW * 4));
    // The front half keeps the PNG signature, so it is recognised as a PNG and fails only because
    // data is missing. The repeated byte below covers input of no known format.
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<std::uint8_t> garbage(64, 0x42);
    for (const auto *bytes : {&truncated, &garbage}) {
        Result<DecodedImage> image = ImageDecoder::FromMemory(*bytes);
        EXPECT_FALSE(image);
        EXPECT_NE(image.Error().find("cannot decode"), std::string::npos) << image.Error();
    }
    EXPECT_FALSE(ImageDecoder::FromMemory({}));
    Result<DecodedImage> missing = ImageDecoder::FromFile("/nonexistent/picture.png");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Error().find("/nonexistent/picture.png"), std::string::npos);
}

TEST(ImageDecoder, PngWithAnEmptyImageDataChunkIsRefusedBeforeDecoding) {
    const auto pixels = Pixels();
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, kW, kH, 4, pixels.data(), kW * 4));
    // After the signature (8 bytes) and the header chunk (25), an empty IDAT before the real one.
    const std::vector<std::uint8_t> empty = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
    // Offset 33 is 8 + 25, the end of the header chunk. The inserted 12 bytes are a zero length,
    // the type and a checksum with no data between, and the error must name this same offset.
    png.insert(png.begin() + 33, empty.begin(), empty.end());
    Result<DecodedImage> image = ImageDecoder::FromMemory(png);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.Error(), "cannot decode image: PNG chunk IDAT at byte 33 is empty");
}

} // namespace
} // namespace engine
