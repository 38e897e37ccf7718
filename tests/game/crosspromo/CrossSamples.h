// The sample media of the promotion screen, made on the spot: a short video whose every frame is one flat colour
// (so a pixel tells which frame shows) and small flat-colour PNG frames for the thumbnails.
#pragma once

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "engine/render/PngWriter.h"

namespace crosstest {

// The encoder below stores chroma at half size, so width and height have to stay even. 10 frames
// at 10 fps make a video of one second.
constexpr int kVideoWidth = 64, kVideoHeight = 36, kVideoFrames = 10, kVideoFps = 10;

/// The colour of video frame i.
inline std::array<int, 3> VideoColour(int i) { return {220 - 18 * i, 30 + 18 * i, 40}; }

// A file that cannot be opened reads as an empty string, because the iterator over a failed stream
// starts at its end.
inline std::string Slurp(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The sample video as the bytes of an MPEG-4 file; empty when this FFmpeg cannot make one.
inline std::string SampleVideo() {
    // The process id keeps test binaries running side by side from writing the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wildshot-cross-sample-" + std::to_string(::getpid()) + ".mp4");
    AVFormatContext *format = nullptr;
    // With no format named, FFmpeg picks the container from the .mp4 ending.
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, file.c_str()) < 0)
        return {};
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream *stream = avformat_new_stream(format, nullptr);
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    // A missing encoder and a failed allocation both end here. The stream belongs to the format
    // context and goes with it.
    if (!ctx) {
        avformat_free_context(format);
        return {};
    }
    ctx->width = kVideoWidth;
    ctx->height = kVideoHeight;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so the frame number itself serves as the timestamp.
    ctx->time_base = {1, kVideoFps};
    ctx->framerate = {kVideoFps, 1};
    // Every frame is a key frame and none waits for a later one, so each can be decoded alone.
    ctx->gop_size = 1;
    ctx->max_b_frames = 0;
    ctx->global_quality = FF_QP2LAMBDA * 2;
    // Makes the encoder hold the fixed quality set above instead of aiming at a bit rate.
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    // Such containers keep the codec's setup data in their header. The flag only counts if set
    // before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    std::string bytes;
    if (avcodec_open2(ctx, codec, nullptr) >= 0) {
        avcodec_parameters_from_context(stream->codecpar, ctx);
        stream->time_base = ctx->time_base;
        if (avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0) {
            AVFrame *frame = av_frame_alloc();
            frame->format = ctx->pix_fmt;
            frame->width = kVideoWidth;
            frame->height = kVideoHeight;
            av_frame_get_buffer(frame, 0);
            AVPacket *packet = av_packet_alloc();
            // Writes out the packets the encoder has ready and stops when it wants another frame
            // or has ended. Writing the header may have changed the stream's time base, hence the
            // rescaling. The write takes over the packet's data and leaves it blank for reuse.
            auto flush = [&] {
                while (avcodec_receive_packet(ctx, packet) == 0) {
                    av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
                    packet->stream_index = stream->index;
                    av_interleaved_write_frame(format, packet);
                }
            };
            for (int i = 0; i < kVideoFrames; ++i) {
                // The encoder may still hold the previous picture's buffer; in that case this
                // gives the frame a new one.
                av_frame_make_writable(frame);
                const auto [r, g, b] = VideoColour(i);
                // Integer RGB to limited-range YUV. Frame 0 is (220, 30, 40): y = 19518 / 256 + 16
                // = 92, u = 105, v = 210.
                const int y = (66 * r + 129 * g + 25 * b + 128) / 256 + 16;
                const int u = (-38 * r - 74 * g + 112 * b + 128) / 256 + 128;
                const int v = (112 * r - 94 * g - 18 * b + 128) / 256 + 128;
                // Rows are filled one by one because linesize may be larger than the visible
                // width.
                for (int row = 0; row < kVideoHeight; ++row)
                    std::memset(frame->data[0] + row * frame->linesize[0], y, kVideoWidth);
                for (int row = 0; row < kVideoHeight / 2; ++row) {
                    std::memset(frame->data[1] + row * frame->linesize[1], u, kVideoWidth / 2);
                    std::memset(frame->data[2] + row * frame->linesize[2], v, kVideoWidth / 2);
                }
                frame->pts = i;
                avcodec_send_frame(ctx, frame);
                flush();
            }
            // A null frame tells the encoder that the input is over, so the flush after it gets
            // the packets still held back.
            avcodec_send_frame(ctx, nullptr);
            flush();
            // The trailer completes the MP4 index and needs the file still open. The file is read
            // back only after closing, when all buffered bytes are written.
            av_write_trailer(format);
            av_packet_free(&packet);
            av_frame_free(&frame);
            avio_closep(&format->pb);
            bytes = Slurp(file);
        }
    }
    avcodec_free_context(&ctx);
    avformat_free_context(format);
    std::filesystem::remove(file);
    return bytes;
}

/// A 24 × 24 PNG of one colour.
inline std::string SampleFrame(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::PixelImage image;
    image.width = image.height = 24;
    // 24 × 24 gives 576 pixels of four bytes, 2304 in all, each fully opaque.
    for (int i = 0; i < image.width * image.height; ++i)
        image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("wildshot-cross-frame-" + std::to_string(::getpid()) + ".png");
    engine::PngWriter::Write(file, image);
    std::string bytes = Slurp(file);
    std::filesystem::remove(file);
    return bytes;
}

} // namespace crosstest
