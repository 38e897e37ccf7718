#include "engine/audio/AudioClip.h"

#include <cmath>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "engine/core/Debug.h"

namespace engine {
namespace {

/// Writes a sine tone with libsndfile in the given format; returns false when the format is not available.
bool WriteTone(const std::filesystem::path &file, int format, int channels, int frequency, int frames) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = format;
    SNDFILE *out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) {
        return false;
    }
    std::vector<short> pcm(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            pcm[static_cast<size_t>(i * channels + c)] = static_cast<short>(8000 * std::sin(i * 0.05 * (c + 1)));
        }
    }
    sf_writef_short(out, pcm.data(), frames);
    sf_close(out);
    return true;
}

class AudioClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("wildshot_audio_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

struct FormatCase {
    const char *file;
    int format;
    int channels;
    int frequency;
    int frames;
};

TEST_F(AudioClipTest, DecodesWrittenFilesWithTheirFacts) {
    const FormatCase cases[] = {
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 4000},
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 22050},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 22050, 11025},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = folder / c.file;
        ASSERT_TRUE(WriteTone(path, c.format, c.channels, c.frequency, c.frames)) << sf_strerror(nullptr);
        auto clip = AudioClip::Load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(c.frames) / c.frequency);
        EXPECT_EQ(clip->pcm().size(), static_cast<size_t>(c.frames * c.channels));
    }
}

TEST_F(AudioClipTest, BadInputIsAnErrorLine) {
    std::ofstream(folder / "junk.wav", std::ios::binary) << "RIFF this is not a sound";
    ASSERT_TRUE(WriteTone(folder / "quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 8000, 100));
    const std::filesystem::path cases[] = {folder / "junk.wav", folder / "absent.wav", folder / "quad.wav"};
    for (const auto &path : cases) {
        SCOPED_TRACE(path.string());
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.ContainsPart(path.string()));
    }
}

TEST_F(AudioClipTest, SamplesMustFillWholeFrames) {
    LogCapture log;
    EXPECT_EQ(AudioClip::FromSamples("odd", 2, 8000, {1, 2, 3}), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("rate", 1, 0, {1}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    auto clip = AudioClip::FromSamples("ok", 2, 8000, {1, 2, 3, 4});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 2);
}

} // namespace
} // namespace engine
