// Textures from pixels and image files, and screenshots written as PNG.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/platform/media/ImageDecoder.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Pixel y counts from the bottom: in an image two rows high, the row given first lands at y = 1
// and the second at y = 0.
TEST(Texture2DTest, RowsGivenFromTheTopAreStoredFromTheBottom) {
    // Two rows: red on top, blue below.
    std::vector<uint8_t> rgba{255, 0, 0, 255, 0, 0, 255, 255};
    Texture2D t;
    // Kept to show that writing pixels raises the version.
    uint64_t version = t.version();
    t.SetPixelsTopDown(1, 2, rgba);
    EXPECT_EQ(t.GetPixel(0, 1), Color::red);
    EXPECT_EQ(t.GetPixel(0, 0), Color::blue);
    EXPECT_GT(t.version(), version);
}

TEST(Texture2DTest, UnreadableImagesAndShortPixelsLeaveTheTextureAsItWas) {
    Texture2D t(2, 2);
    t.name = "Broken";
    LogCapture log;
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(t.LoadImage(junk));
    // Twelve bytes are too few: 2 x 2 pixels of four bytes need 16.
    std::vector<uint8_t> shortPixels(4 * 3);
    t.SetPixelsTopDown(2, 2, shortPixels);
    EXPECT_EQ(t.width(), 2);
    // A texture made by size alone starts white, and neither refused call changed that.
    EXPECT_EQ(t.GetPixel(1, 1), Color::white);
    // One error for the unreadable image and one for the short pixels.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(Texture2DTest, RenderTextureSizesAreClamped) {
    RenderTexture rt(0, 100000);
    EXPECT_EQ(rt.width(), 1);
    EXPECT_EQ(rt.height(), RenderTexture::kMaxDimension);
    uint64_t version = rt.version();
    rt.SetSize(1, RenderTexture::kMaxDimension);
    EXPECT_EQ(rt.version(), version) << "the same size makes nothing new";
}

TEST(PngWriterTest, WritesWhatTheDecoderReadsBackTopRowFirst) {
    // PixelImage holds its bottom row first, so the first eight bytes are the two blue pixels.
    PixelImage image{2, 2, {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255}}; // blue row at bottom
    auto file = std::filesystem::temp_directory_path() / "wildshot-png-writer-test.png";
    ASSERT_TRUE(PngWriter::Write(file, image));
    auto decoded = ImageDecoder::FromFile(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(decoded);
    const DecodedImage &d = decoded.Value();
    ASSERT_EQ(d.width, 2);
    EXPECT_EQ(d.rgba[0], 255);             // top-left is red
    // Byte 10 is width 2 x 4 bytes x row 1, plus 2 for the blue channel.
    EXPECT_EQ(d.rgba[2 * 4 * 1 + 2], 255); // bottom-left is blue
    // A 4 x 4 image without pixels is refused.
    EXPECT_FALSE(PngWriter::Write(file, PixelImage{4, 4, {}}));
}

} // namespace
} // namespace engine
