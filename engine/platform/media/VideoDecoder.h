// Decodes a local video file frame by frame to RGBA pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/files/Result.h"

namespace engine {

/// Frame-by-frame video decoding through FFmpeg; loops at the end by default; needs no window.
class VideoDecoder {
  public:
    /// Largest width or height accepted.
    static constexpr int kMaxDimension = 8192;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(VideoDecoder &&) noexcept;
    VideoDecoder &operator=(VideoDecoder &&) noexcept;

    /// Opens the file's best video stream, closing any file open before.
    Status Open(const std::filesystem::path &file);
    /// Releases the file and the decoder.
    void Close();
    /// True while a file is open.
    bool IsOpen() const;

    /// Frame width in pixels (0 when closed).
    int Width() const;
    /// Frame height in pixels (0 when closed).
    int Height() const;
    /// Frames per second as the file states it (0 when unknown).
    double Fps() const;
    /// Length in seconds as the file states it (0 when unknown); exact once decoding has reached the end.
    double Duration() const;
    /// Whether decoding past the end starts again from the first frame.
    void SetLooping(bool looping);
    bool IsLooping() const;

    /// Decodes the next frame into `rgba` (resized to Width × Height × 4, rows from the top); false at the end of
    /// a video that does not loop, or on an error (see LastError).
    bool NextFrame(std::vector<std::uint8_t> &rgba);
    /// Decodes the frame showing at `seconds` from the start (wrapped by the duration when looping).
    bool FrameAt(double seconds, std::vector<std::uint8_t> &rgba);
    /// Time in seconds of the last frame handed out (negative before the first).
    double CurrentTime() const;
    /// Number of times decoding wrapped back to the start.
    int LoopCount() const;
    /// Why the last call failed (empty when it did not).
    const std::string &LastError() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

} // namespace engine
