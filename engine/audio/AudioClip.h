// Decoded sound data that sources play.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A sound decoded to interleaved 16-bit PCM; immutable once made and shared by the sources that play it.
class AudioClip {
  public:
    /// Most channels a clip may carry (mono or stereo).
    static constexpr int kMaxChannels = 2;

    /// Decodes a WAV or OGG file; null with an error line when it cannot be read.
    static std::shared_ptr<const AudioClip> Load(const std::filesystem::path &file);
    /// Decodes WAV or OGG bytes held in memory; `name` is used in messages; null with an error line on bad data.
    static std::shared_ptr<const AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string name);
    /// Builds a clip from interleaved samples; null with an error line on a bad channel count or rate.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                        std::vector<std::int16_t> interleaved);

    /// The clip's name (the file it came from, or as given).
    const std::string &name() const { return name_; }
    /// Duration in seconds.
    double length() const { return frequency_ > 0 ? static_cast<double>(samples()) / frequency_ : 0.0; }
    /// Number of channels (1 or 2).
    int channels() const { return channels_; }
    /// Sample frames per second.
    int frequency() const { return frequency_; }
    /// Number of sample frames (samples per channel).
    std::int64_t samples() const { return static_cast<std::int64_t>(pcm_.size()) / channels_; }
    /// The interleaved 16-bit samples.
    const std::vector<std::int16_t> &pcm() const { return pcm_; }

  private:
    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> pcm)
        : name_(std::move(name)), channels_(channels), frequency_(frequency), pcm_(std::move(pcm)) {}

    std::string name_;
    int channels_;
    int frequency_;
    std::vector<std::int16_t> pcm_;
};

} // namespace engine
