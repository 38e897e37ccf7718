/*
 * Encodes a short clip with FFmpeg, decodes it with VideoDecoder and checks which frame comes
 * back. The colour of a frame follows from its index, so FrameIndexOf can turn decoded pixels back
 * into that index. The fixture writes and opens a new clip before each parameterised test, once
 * for each pair of codec and container. Those tests read the clip in sequence, by time, or by both
 * in turn, and a separate test opens files that hold no video.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include "PlatformTestSupport.h"
#include "engine/platform/files/FileIO.h"
#include "engine/platform/media/VideoDecoder.h"

namespace engine {
namespace {

// Ten frames at 10 per second last 0.1 s each and 1 s in all. Both sides are even, so the chroma
// planes can be exactly half as wide and high.
constexpr int kWidth = 64, kHeight = 48, kFrames = 10, kFps = 10;

// Frame i is one flat colour, so each decoded frame tells which it is.
std::array<int, 3> FrameColour(int i) { return {20 + 20 * i, 230 - 20 * i, 100}; }

// Writes a short video with FFmpeg's own encoders; returns an empty string on success.
std::string EncodeVideo(const std::string &file, const char *codecName) {
    AVFormatContext *format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, file.c_str()) < 0)
        return "no muxer";
    const AVCodec *codec = avcodec_find_encoder_by_name(codecName);
    if (!codec)
        return std::string("no encoder ") + codecName;
    AVStream *stream = avformat_new_stream(format, nullptr);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->width = kWidth;
    ctx->height = kHeight;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is 1/10 s, so a frame's timestamp is simply its index.
    ctx->time_base = {1, kFps};
    ctx->framerate = {kFps, 1};
    // Key frames come at most 4 frames apart. A codec that stores differences then needs earlier
    // frames too: frame 5 is decoded by way of key frame 4.
    ctx->gop_size = 4;
    // Without B-frames the packets leave the encoder in display order.
    ctx->max_b_frames = 0;
    // A fixed, low quantiser instead of a bit rate keeps the colours close enough to the originals
    // for FrameIndexOf to match them.
    ctx->global_quality = FF_QP2LAMBDA * 2;
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    // Some containers, Matroska among them, keep the codec's setup data in the file header. The
    // encoder has to know this before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        return "cannot open encoder";
    // Copied after the encoder is opened, because only then is its setup data there to copy.
    avcodec_parameters_from_context(stream->codecpar, ctx);
    // This is only a request: writing the header may change the stream's time base, which is why
    // drain rescales each packet.
    stream->time_base = ctx->time_base;
    if (avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(format, nullptr) < 0)
        return "cannot write header";
    AVFrame *frame = av_frame_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 0);
    AVPacket *packet = av_packet_alloc();
    // Writes out the packets that are ready and stops when the encoder wants more input or has
    // ended. The write call takes over the packet's data and leaves it blank, so one packet serves
    // for the whole clip.
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    for (int i = 0; i < kFrames; ++i) {
        // The encoder may still hold the buffer of the last frame; this gives the frame its own
        // copy in that case, so that filling it does not alter a picture already sent.
        av_frame_make_writable(frame);
        auto [r, g, b] = FrameColour(i);
        // BT.601 limited range, as the decoder's converter assumes for untagged video.
        int y = (66 * r + 129 * g + 25 * b + 128) / 256 + 16;
        // Frame 0 has the colour (20, 230, 100), which gives y = 147, u = 103 and v = 46.
        int u = (-38 * r - 74 * g + 112 * b + 128) / 256 + 128;
        int v = (112 * r - 94 * g - 18 * b + 128) / 256 + 128;
        for (int row = 0; row < kHeight; ++row)
            std::fill_n(frame->data[0] + row * frame->linesize[0], kWidth, static_cast<uint8_t>(y));
        for (int row = 0; row < kHeight / 2; ++row) {
            std::fill_n(frame->data[1] + row * frame->linesize[1], kWidth / 2, static_cast<uint8_t>(u));
            std::fill_n(frame->data[2] + row * frame->linesize[2], kWidth / 2, static_cast<uint8_t>(v));
        }
        frame->pts = i;
        avcodec_send_frame(ctx, frame);
        drain();
    }
    // A null frame tells the encoder that the input is over, so the following drain gets the
    // packets it held back.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_write_trailer(format);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return "";
}

// Which frame the pixels show, by the nearest frame colour at the centre; -1 when none is close.
int FrameIndexOf(const std::vector<std::uint8_t> &rgba) {
    // The byte offset of the centre pixel: row 24, column 32, so (24 * 64 + 32) * 4 = 6272.
    const size_t at = (static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4;
    for (int i = 0; i < kFrames; ++i) {
        auto c = FrameColour(i);
        // Neighbouring frames differ by 20 in red and in green, so a tolerance of 6 absorbs coding
        // loss and can still match only one frame.
        if (std::abs(rgba[at] - c[0]) <= 6 && std::abs(rgba[at + 1] - c[1]) <= 6 && std::abs(rgba[at + 2] - c[2]) <= 6)
            return i;
    }
    return -1;
}

// The parameter is the encoder's name and the file extension.
class VideoDecoderTest : public ::testing::TestWithParam<std::pair<const char *, const char *>> {
  protected:
    void SetUp() override {
        // FFmpeg picks the container from this extension.
        file = (dir / (std::string("clip.") + GetParam().second)).string();
        std::string error = EncodeVideo(file, GetParam().first);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a clip
        // that was not written.
        ASSERT_EQ(error, "");
        Status opened = video.Open(file);
        ASSERT_TRUE(opened) << opened.Error();
    }
    test::TempFolder dir;
    std::string file;
    VideoDecoder video;
    std::vector<std::uint8_t> rgba;
};

TEST_P(VideoDecoderTest, ReportsSizeAndRate) {
    EXPECT_EQ(video.Width(), kWidth);
    EXPECT_EQ(video.Height(), kHeight);
    EXPECT_NEAR(video.Fps(), kFps, 0.01);
    // The tolerance lets a container's duration be off by one frame of 0.1 s.
    EXPECT_NEAR(video.Duration(), 1.0, 0.11);
}

TEST_P(VideoDecoderTest, FramesComeInOrderAndLoop) {
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_TRUE(video.NextFrame(rgba)) << video.LastError();
            ASSERT_EQ(rgba.size(), static_cast<size_t>(kWidth * kHeight * 4));
            EXPECT_EQ(FrameIndexOf(rgba), i) << "round " << round;
            EXPECT_NEAR(video.CurrentTime(), i / double(kFps), 1e-6);
            EXPECT_EQ(rgba[3], 255);
        }
    // Two rounds cross the end only once: the second round stops at the last frame, before the
    // next wrap.
    EXPECT_EQ(video.LoopCount(), 1);
}

TEST_P(VideoDecoderTest, WithoutLoopingTheEndIsReported) {
    video.SetLooping(false);
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(video.NextFrame(rgba));
    EXPECT_FALSE(video.NextFrame(rgba));
    // An empty error text tells the end of the clip from a decoding failure. The buffer keeps the
    // last frame.
    EXPECT_EQ(video.LastError(), "");
    EXPECT_EQ(FrameIndexOf(rgba), kFrames - 1);
}

TEST_P(VideoDecoderTest, DecodesByTimeForwardBackwardAndWrapped) {
    // The expected frame is the one on show at that time: 0.55 and 0.58 both lie in frame 5, which
    // lasts from 0.5 to 0.6. Going from 0.9 to 0.15 means stepping back. Times past the end wrap,
    // so 1.25 becomes 0.25 and gives frame 2, and 3.0 gives frame 0.
    const std::pair<double, int> steps[] = {{0.0, 0}, {0.55, 5}, {0.58, 5}, {0.9, 9}, {0.15, 1}, {1.25, 2}, {3.0, 0}};
    for (const auto &[seconds, frame] : steps) {
        ASSERT_TRUE(video.FrameAt(seconds, rgba)) << video.LastError();
        EXPECT_EQ(FrameIndexOf(rgba), frame) << seconds;
    }
    // Decoding by time and by frame mix: the frame after 0.9 s... wraps to the first.
    ASSERT_TRUE(video.FrameAt(0.9, rgba));
    ASSERT_TRUE(video.NextFrame(rgba));
    EXPECT_EQ(FrameIndexOf(rgba), 0);
}

// FFV1 is lossless and MPEG-4 is lossy. The encoder's name becomes part of the test name, which
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Codecs, VideoDecoderTest,
                         ::testing::Values(std::pair{"ffv1", "mkv"}, std::pair{"mpeg4", "avi"}),
                         [](const auto &info) { return std::string(info.param.first); });

TEST(VideoDecoder, BadFilesAreErrors) {
    test::TempFolder dir;
    ASSERT_TRUE(FileIO::WriteTextAtomic(dir / "not-a-video.mp4", std::string(2000, 'x')));
    VideoDecoder video;
    // One decoder is used for both files, so a failed Open() must leave it closed and ready for
    // another try.
    for (const auto &file : {dir / "missing.mkv", dir / "not-a-video.mp4"}) {
        Status opened = video.Open(file);
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.Error().find(file.filename().string()), std::string::npos) << opened.Error();
        EXPECT_FALSE(video.IsOpen());
    }
    std::vector<std::uint8_t> rgba;
    EXPECT_FALSE(video.NextFrame(rgba));
    EXPECT_EQ(video.LastError(), "no video open");
}

} // namespace
} // namespace engine
