/*
 * Decodes a video file into RGBA pictures with FFmpeg libraries that are opened at run time. Open
 * prepares the demuxer, decoder and timing data in a State, which must exist before frames can be
 * asked for. Packets go from the demuxer to the decoder, decoded frames land in a look-ahead slot
 * and then move to the current slot, and the current frame is scaled into the caller's buffer.
 * Frames can be taken one after another or by time; both ways share the same slots and counters,
 * so they can be mixed. Reaching the end corrects the known length and, when looping, seeks back
 * to the start.
 */
#include "engine/platform/media/VideoDecoder.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

/// The functions the decoder calls, each with the library that has it.
#define WILDSHOT_AV_FUNCTIONS(X)                                                                                       \
    X(util, av_strerror)                                                                                               \
    X(util, av_frame_unref)                                                                                            \
    X(codec, avcodec_send_packet)                                                                                      \
    X(codec, av_packet_unref)                                                                                          \
    X(util, av_frame_move_ref)                                                                                         \
    X(util, av_frame_free)                                                                                             \
    X(util, av_frame_alloc)                                                                                            \
    X(swscale, sws_scale)                                                                                              \
    X(swscale, sws_getCachedContext)                                                                                   \
    X(swscale, sws_freeContext)                                                                                        \
    X(format, avformat_open_input)                                                                                     \
    X(format, avformat_find_stream_info)                                                                               \
    X(format, avformat_close_input)                                                                                    \
    X(codec, avcodec_receive_frame)                                                                                    \
    X(codec, avcodec_parameters_to_context)                                                                            \
    X(codec, avcodec_open2)                                                                                            \
    X(codec, avcodec_free_context)                                                                                     \
    X(codec, avcodec_flush_buffers)                                                                                    \
    X(codec, avcodec_alloc_context3)                                                                                   \
    X(format, av_seek_frame)                                                                                           \
    X(format, av_read_frame)                                                                                           \
    X(codec, av_packet_free)                                                                                           \
    X(codec, av_packet_alloc)                                                                                          \
    X(util, av_log_set_level)                                                                                          \
    X(format, av_find_best_stream)

/// The decoding libraries, opened at the first video rather than with the program: they and what they pull in
/// are over a hundred shared libraries, most of a cold start's linking, for a film few runs play.
struct AvLibrary {
    // One slot for each listed function, under the function's own name, so a call reads
    // Av().av_read_frame(...). A function used below has to be in the list.
    WILDSHOT_AV_FUNCTIONS(WILDSHOT_LIBRARY_SLOT)
    std::string error; // why the libraries could not be used; empty when they can

    AvLibrary() {
        // The major versions the program was built against: a library of another one is not the same interface.
        SharedLibrary util("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR));
        SharedLibrary swscale("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR));
        SharedLibrary codec("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR));
        SharedLibrary format("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR));
        // The four variables above carry the names used in the first column of the function list.
        WILDSHOT_AV_FUNCTIONS(WILDSHOT_LIBRARY_BIND)
        for (const SharedLibrary *part : {&util, &swscale, &codec, &format}) {
            // Keeps the first problem found and ignores those after it.
            if (error.empty())
                error = part->error();
        }
        if (error.empty()) {
            // The library would print its own diagnostics to stderr; the failures we report carry the reason.
            av_log_set_level(AV_LOG_FATAL);
        }
    }
};

// The constructor runs at the first call, and its outcome, failure included, lasts for the rest of
// the run. Open checks `error` before it creates a State, so State's methods and destructor can
// call the functions without checking again.
const AvLibrary &Av() {
    static const AvLibrary library;
    return library;
}

#undef WILDSHOT_AV_FUNCTIONS

// For a code it does not know, av_strerror still writes a generic text, so its result needs no
// check.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Av().av_strerror(code, text, sizeof text);
    return text;
}

// End means no frame is left and is not a failure; with Error the reason is in the caller's
// `error` string.
enum class Decoded { Frame, End, Error };

} // namespace

// Owns the FFmpeg objects of one open video; dropping it is how the video is closed.
struct VideoDecoder::State {
    std::filesystem::path file;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwsContext *scaler = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *current = nullptr;   // the frame handed out last
    AVFrame *lookahead = nullptr; // a frame decoded ahead by FrameAt, not yet handed out
    bool haveCurrent = false;
    bool haveLookahead = false;
    bool flushing = false; // the demuxer has ended; the decoder is being drained
    // Index of the chosen video stream; packets with another index are discarded.
    int stream = -1;
    // Output size, taken from the codec in Open. Frames of another size are scaled to it.
    int width = 0;
    int height = 0;
    // Frames a second, or 0 when the file gives no usable rate.
    double fps = 0;
    double duration = 0;
    // Seconds in one timestamp unit of the stream.
    double timeBase = 0;
    // Time of the stream's first timestamp in seconds, subtracted so that playback starts at 0.
    double startTime = 0;
    // Frames handed out since the start; the current frame is number framesSinceStart - 1.
    double currentTime = -1;
    std::int64_t framesSinceStart = 0;
    bool looping = true;
    int loops = 0;
    double latestFrameTime = -1; // the latest frame time decoded so far
    bool lengthMeasured = false; // the end has been reached once, so `duration` is exact

    // These functions accept null, so a State that Open abandoned halfway is released the same way
    // as a complete one.
    ~State() {
        Av().sws_freeContext(scaler);
        Av().av_frame_free(&current);
        Av().av_frame_free(&lookahead);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&codec);
        Av().avformat_close_input(&format);
    }

    // Seconds from the start; `index` counts frames from the start, for files without timestamps.
    double FrameTime(const AVFrame *frame, std::int64_t index) const {
        std::int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            return fps > 0 ? static_cast<double>(index) / fps : 0.0;
        return static_cast<double>(ts) * timeBase - startTime;
    }

    // Asks the decoder for a frame first and reads another packet when it answers EAGAIN. One
    // packet may yield no frame or several, so the loop goes on until a frame, the end or an error
    // comes out.
    Decoded DecodeInto(AVFrame *frame, std::string &error) {
        for (;;) {
            int r = Av().avcodec_receive_frame(codec, frame);
            if (r == 0)
                return Decoded::Frame;
            if (r == AVERROR_EOF)
                return Decoded::End;
            if (r != AVERROR(EAGAIN)) {
                error = "cannot decode a frame: " + AvError(r);
                return Decoded::Error;
            }
            // While draining there is no more input to give, so a decoder asking for some has
            // finished.
            if (flushing)
                return Decoded::End;
            r = Av().av_read_frame(format, packet);
            if (r == AVERROR_EOF) {
                flushing = true;
                // A null packet starts the drain: the decoder now gives up the frames it was still
                // holding back, which would otherwise be missing from the end.
                Av().avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (r < 0) {
                error = "cannot read the file: " + AvError(r);
                return Decoded::Error;
            }
            if (packet->stream_index == stream) {
                r = Av().avcodec_send_packet(codec, packet);
                // A damaged packet is skipped and decoding goes on with the next one; other
                // failures stop it.
                if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA) {
                    Av().av_packet_unref(packet);
                    error = "cannot decode a packet: " + AvError(r);
                    return Decoded::Error;
                }
            }
            // av_read_frame hands out a new reference each time, so it is released here for
            // packets of other streams too.
            Av().av_packet_unref(packet);
        }
    }

    // The next frame becomes `current`.
    Decoded Advance(std::string &error) {
        // FrameAt decodes into the look-ahead itself and therefore calls MeasureLength on its own
        // when it meets the end.
        Decoded d = AdvanceOnce(error);
        if (d == Decoded::End)
            MeasureLength();
        return d;
    }

    Decoded AdvanceOnce(std::string &error) {
        // A frame FrameAt decoded but did not show is used first, so a NextFrame after it skips
        // nothing.
        if (haveLookahead) {
            Av().av_frame_unref(current);
            Av().av_frame_move_ref(current, lookahead);
            haveLookahead = false;
            haveCurrent = true;
            ++framesSinceStart;
            NoteFrameTime();
            return Decoded::Frame;
        }
        // Decoding goes to the look-ahead slot, so at the end or on an error `current` still holds
        // the last good frame.
        Av().av_frame_unref(lookahead);
        Decoded d = DecodeInto(lookahead, error);
        if (d != Decoded::Frame)
            return d;
        // av_frame_move_ref overwrites its target without releasing it, so `current` must be
        // emptied first. The move leaves `lookahead` blank for the next decode.
        Av().av_frame_unref(current);
        Av().av_frame_move_ref(current, lookahead);
        haveCurrent = true;
        ++framesSinceStart;
        NoteFrameTime();
        return Decoded::Frame;
    }

    // Call after framesSinceStart has been raised, as the current frame's index is one below it.
    // The maximum guards against timestamps that step backwards.
    void NoteFrameTime() { latestFrameTime = std::max(latestFrameTime, FrameTime(current, framesSinceStart - 1)); }

    // At the end of the stream: the length is the last frame's time plus its display time, which some
    // containers leave out of their stated duration.
    void MeasureLength() {
        // Runs once, and not before a frame has been seen.
        if (lengthMeasured || latestFrameTime < 0)
            return;
        lengthMeasured = true;
        // With a stated duration of 9.96, a last frame at 9.96 and 25 fps, the length becomes 9.96
        // + 0.04 = 10.0. A longer stated duration is kept.
        duration = std::max(duration, latestFrameTime + (fps > 0 ? 1.0 / fps : 0.0));
    }

    // Returns to the first frame and resets the position. The measured length, the latest frame
    // time and the loop count survive, since they describe the file or the whole playback.
    bool Rewind(std::string &error) {
        std::int64_t target = format->streams[stream]->start_time;
        if (target == AV_NOPTS_VALUE)
            target = 0;
        // The target is in the stream's own time units; the flag picks a key frame at or before
        // it, from which decoding can start.
        int r = Av().av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD);
        if (r < 0) {
            error = "cannot seek to the start: " + AvError(r);
            return false;
        }
        // Drops frames from before the seek and ends the draining state; without it the decoder
        // would keep reporting the end.
        Av().avcodec_flush_buffers(codec);
        flushing = false;
        haveLookahead = false;
        haveCurrent = false;
        framesSinceStart = 0;
        return true;
    }

    // Scales `current` to the output size. currentTime changes after a successful conversion, so
    // it belongs to the last picture actually delivered.
    bool Convert(std::vector<std::uint8_t> &rgba, std::string &error) {
        const AVFrame *f = current;
        // The cached context is reused while the parameters stay the same and rebuilt when a frame
        // arrives with another size or pixel format.
        scaler = Av().sws_getCachedContext(scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), width,
                                           height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            error = "cannot convert the frame to RGBA";
            return false;
        }
        // Rows are packed without padding: 640x360 takes 640 * 360 * 4 = 921600 bytes, with a
        // stride of 2560.
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        uint8_t *planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {width * 4, 0, 0, 0};
        // sws_scale returns the number of rows written, so anything but the full height is a
        // failure.
        if (Av().sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, strides) != height) {
            error = "cannot convert the frame to RGBA";
            return false;
        }
        currentTime = FrameTime(f, framesSinceStart - 1);
        return true;
    }
};

// Defaulted here rather than in the header because destroying or moving the State pointer needs
// the complete type.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;
VideoDecoder::VideoDecoder(VideoDecoder &&) noexcept = default;
VideoDecoder &VideoDecoder::operator=(VideoDecoder &&) noexcept = default;

// The previous video is closed first, so a failed Open leaves none open. Each failure goes through
// `fail`, which drops the partly built State and puts the same message in the returned status and
// in LastError.
Status VideoDecoder::Open(const std::filesystem::path &file) {
    Close();
    auto fail = [&](const std::string &why) {
        state_.reset();
        error_ = fmt::format("Cannot open video {}: {}", file.string(), why);
        return Status::Fail(error_);
    };
    if (!Av().error.empty())
        return fail("video decoding is not available (" + Av().error + ")");
    auto s = std::make_unique<State>();
    s->file = file;
    // On failure this frees the context and sets the pointer to null, so the State's destructor
    // has nothing left to close.
    int r = Av().avformat_open_input(&s->format, file.c_str(), nullptr, nullptr);
    if (r < 0)
        return fail(AvError(r));
    state_ = std::move(s);
    State &st = *state_;
    if ((r = Av().avformat_find_stream_info(st.format, nullptr)) < 0)
        return fail(AvError(r));
    const AVCodec *decoder = nullptr;
    // Picks the stream and a decoder for it together.
    st.stream = Av().av_find_best_stream(st.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (st.stream < 0 || !decoder)
        return fail("no video stream that can be decoded");
    AVStream *stream = st.format->streams[st.stream];
    st.codec = Av().avcodec_alloc_context3(decoder);
    if (!st.codec || Av().avcodec_parameters_to_context(st.codec, stream->codecpar) < 0)
        return fail("cannot set up the decoder");
    if ((r = Av().avcodec_open2(st.codec, decoder, nullptr)) < 0)
        return fail(AvError(r));
    st.width = st.codec->width;
    st.height = st.codec->height;
    if (st.width <= 0 || st.height <= 0 || st.width > kMaxDimension || st.height > kMaxDimension)
        return fail(fmt::format("unsupported frame size {}x{}", st.width, st.height));
    // The average rate is preferred and the stream's base rate is the fallback. 30000/1001 becomes
    // about 29.97 fps.
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    st.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    st.timeBase = av_q2d(stream->time_base);
    st.startTime = stream->start_time != AV_NOPTS_VALUE ? static_cast<double>(stream->start_time) * st.timeBase : 0;
    // A stream's duration counts in its time base, the container's in AV_TIME_BASE units: 12500000
    // gives 12.5 seconds. With neither, the duration stays 0 until the end has been reached.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        st.duration = static_cast<double>(stream->duration) * st.timeBase;
    else if (st.format->duration != AV_NOPTS_VALUE && st.format->duration > 0)
        st.duration = static_cast<double>(st.format->duration) / AV_TIME_BASE;
    st.packet = Av().av_packet_alloc();
    st.current = Av().av_frame_alloc();
    st.lookahead = Av().av_frame_alloc();
    if (!st.packet || !st.current || !st.lookahead)
        return fail("out of memory");
    error_.clear();
    return Status::Ok();
}

// LastError keeps its text, as it is stored outside the State.
void VideoDecoder::Close() { state_.reset(); }

bool VideoDecoder::IsOpen() const { return state_ != nullptr; }

int VideoDecoder::Width() const { return state_ ? state_->width : 0; }

int VideoDecoder::Height() const { return state_ ? state_->height : 0; }

double VideoDecoder::Fps() const { return state_ ? state_->fps : 0.0; }

// May grow once, when the end is first reached and the length is measured.
double VideoDecoder::Duration() const { return state_ ? state_->duration : 0.0; }

// Without an open video the call has no effect, and a newly opened one starts out looping, so set
// this after Open.
void VideoDecoder::SetLooping(bool looping) {
    if (state_)
        state_->looping = looping;
}

bool VideoDecoder::IsLooping() const { return state_ && state_->looping; }

// Stays -1 until a frame has been converted.
double VideoDecoder::CurrentTime() const { return state_ ? state_->currentTime : -1.0; }

int VideoDecoder::LoopCount() const { return state_ ? state_->loops : 0; }

const std::string &VideoDecoder::LastError() const { return error_; }

// Returns false with an empty LastError at the ordinary end of a video that does not loop; other
// false results leave a reason there.
bool VideoDecoder::NextFrame(std::vector<std::uint8_t> &rgba) {
    error_.clear();
    if (!state_) {
        error_ = "no video open";
        return false;
    }
    State &st = *state_;
    Decoded d = st.Advance(error_);
    // One rewind and one more try: a second End straight after the start means that the stream
    // holds no frames.
    if (d == Decoded::End && st.looping) {
        if (!st.Rewind(error_))
            return false;
        ++st.loops;
        d = st.Advance(error_);
    }
    if (d == Decoded::Error)
        return false;
    if (d == Decoded::End) {
        if (st.looping)
            error_ = "the video has no frames";
        return false;
    }
    return st.Convert(rgba, error_);
}

// Delivers the last frame that is due at `seconds`. At 25 fps a request for 0.10 steps through 0,
// 0.04 and 0.08, then finds 0.12 in the look-ahead, leaves it there and shows 0.08. Moving forward
// decodes the frames in between; moving back decodes again from the start.
bool VideoDecoder::FrameAt(double seconds, std::vector<std::uint8_t> &rgba) {
    error_.clear();
    if (!state_) {
        error_ = "no video open";
        return false;
    }
    State &st = *state_;
    // NaN, infinity and negative times ask for the first frame.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Waits for the measured length, because a stated duration may be too short and would cut off
    // the last frames. With a length of 10, a request for 25 becomes 5.
    auto wrap = [&] {
        if (st.looping && st.lengthMeasured && st.duration > 0)
            seconds = std::fmod(seconds, st.duration);
    };
    wrap();
    if (!st.haveCurrent || seconds < st.FrameTime(st.current, st.framesSinceStart - 1)) {
        if (!st.Rewind(error_))
            return false;
    }
    for (bool wrapped = false;;) {
        if (!st.haveLookahead) {
            Av().av_frame_unref(st.lookahead);
            Decoded d = st.DecodeInto(st.lookahead, error_);
            if (d == Decoded::Error)
                return false;
            if (d == Decoded::End) {
                // Measuring comes before the test below, which needs the corrected duration. A
                // time of 9.98 in a video of length 10 whose last frame is at 9.96 stops here and
                // keeps showing that frame.
                st.MeasureLength();
                // Past the end of a looping video: start again from the wrapped time, once.
                if (wrapped || !st.looping || st.duration <= 0 || seconds < st.duration)
                    break;
                // Allows a single restart for each call, so a stream that ends again before the
                // wanted time cannot loop forever.
                wrapped = true;
                wrap();
                if (!st.Rewind(error_))
                    return false;
                ++st.loops;
                continue;
            }
            st.haveLookahead = true;
        }
        // Take the look-ahead frame while it is due, or when there is nothing to show yet.
        if (st.haveCurrent && st.FrameTime(st.lookahead, st.framesSinceStart) > seconds)
            break;
        // The look-ahead is filled at this point, so this merely moves it to `current`; nothing is
        // decoded and the result needs no check.
        st.Advance(error_);
    }
    if (!st.haveCurrent) {
        error_ = "the video has no frames";
        return false;
    }
    // Converts even when the frame is the one shown last time, so the caller's buffer is filled on
    // each success.
    return st.Convert(rgba, error_);
}

} // namespace engine
