/*
 * Decodes audio into 16-bit clips and checks the result against what was written. WriteTone makes
 * the inputs with libsndfile in a folder that exists for one test, and they come back through
 * AudioClip::Load, or through AudioClip::Decode when the bytes were first edited in memory. Good
 * input is compared with the facts given to the writer or with a second decode of the same
 * samples. Refused input must give a null clip and an error line, which LogCapture counts.
 */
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
            // Samples are interleaved, and channel c runs at c + 1 times the base pitch, so
            // swapped or merged channels would change the data. In stereo, frame 3 fills indices 6
            // and 7. The peak of 8000 stays well inside the range of a short.
            pcm[static_cast<size_t>(i * channels + c)] = static_cast<short>(8000 * std::sin(i * 0.05 * (c + 1)));
        }
    }
    // This call counts frames, not single values, so the channel count is not multiplied in. The
    // file has to be closed before it is read back, because closing completes what is on disk.
    sf_writef_short(out, pcm.data(), frames);
    sf_close(out);
    return true;
}

class AudioClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders, since TearDown removes the whole folder.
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
        // No handle is left after a failed open, so the reason is asked for with a null one.
        ASSERT_TRUE(WriteTone(path, c.format, c.channels, c.frequency, c.frames)) << sf_strerror(nullptr);
        auto clip = AudioClip::Load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->samples(), c.frames);
        // Length comes from frames, whatever the channel count: stereo.wav has 22050 frames at
        // 44100 Hz, which is 0.5 s, though its pcm holds 44100 values.
        EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(c.frames) / c.frequency);
        EXPECT_EQ(clip->pcm().size(), static_cast<size_t>(c.frames * c.channels));
    }
}

/// The file's bytes with a chunk of `extra` bytes named `id` put before the data chunk (the sizes kept true).
std::vector<std::uint8_t> WithChunkBeforeData(std::vector<std::uint8_t> wav, const char *id, std::uint32_t extra) {
    // A chunk is four id bytes, a four-byte little-endian size and then the payload, here zeros.
    // `id` must have at least four characters; "LIST" with 4 extra bytes adds 12 bytes in all.
    std::vector<std::uint8_t> chunk(id, id + 4);
    for (int i = 0; i < 4; ++i)
        chunk.push_back(static_cast<std::uint8_t>(extra >> (8 * i)));
    chunk.resize(chunk.size() + extra, 0);
    // Offset 36 is where the data chunk starts in a plain header: 12 bytes of RIFF header and 24
    // of format chunk. The caller must pass a file laid out that way.
    wav.insert(wav.begin() + 36, chunk.begin(), chunk.end());
    // The RIFF size leaves out the first eight bytes, the tag and the size field itself, and has
    // to be taken after the insert.
    const std::uint32_t riff = static_cast<std::uint32_t>(wav.size() - 8);
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return wav;
}

// Plain 16-bit files are read without libsndfile; the same samples in a file only libsndfile reads (another chunk
// before the data) must come out the same, and a plain file whose sizes do not agree is still read as libsndfile
// reads it.
TEST_F(AudioClipTest, PlainWavFilesGiveTheSamplesLibsndfileGives) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const auto path = folder / "plain.wav";
        ASSERT_TRUE(WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, 22050, 1001));
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // For mono this is 44 + 2002 = 2046 bytes. The edits at offsets 36 and 40 rely on this
        // exact layout, so the test stops here if the writer added other chunks.
        ASSERT_EQ(plain.size(), 44u + 1001u * 2 * channels) << "libsndfile wrote more than the plain header";
        auto quick = AudioClip::Decode(plain, "plain.wav");
        auto general = AudioClip::Decode(WithChunkBeforeData(plain, "LIST", 4), "list.wav");
        ASSERT_NE(quick, nullptr);
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(quick->channels(), channels);
        EXPECT_EQ(quick->frequency(), 22050);
        EXPECT_EQ(quick->name(), "plain.wav");
        EXPECT_EQ(quick->pcm(), general->pcm());

        // A data chunk said to be longer than the file, and a file cut inside a frame.
        std::vector<std::uint8_t> longer = plain;
        // Byte 40 is the lowest byte of the data size. The sizes used are 2002 and 4004, whose low
        // bytes are 210 and 164, so adding 4 never needs a carry into the next byte.
        longer[40] = static_cast<std::uint8_t>(longer[40] + 4);
        std::vector<std::uint8_t> cut(plain.begin(), plain.end() - 1);
        for (const auto *damaged : {&longer, &cut}) {
            auto clip = AudioClip::Decode(*damaged, "damaged.wav");
            ASSERT_NE(clip, nullptr);
            // The overlong size still leaves all 1001 frames in the file, while the missing last
            // byte breaks the final frame and leaves 1000.
            EXPECT_EQ(clip->samples(), damaged == &longer ? 1001 : 1000);
            EXPECT_TRUE(std::equal(clip->pcm().begin(), clip->pcm().end(), quick->pcm().begin()));
        }
    }
}

TEST_F(AudioClipTest, BadInputIsAnErrorLine) {
    std::ofstream(folder / "junk.wav", std::ios::binary) << "RIFF this is not a sound";
    // This one is a well-formed file; it is the four channels that Load turns down.
    ASSERT_TRUE(WriteTone(folder / "quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 8000, 100));
    const std::filesystem::path cases[] = {folder / "junk.wav", folder / "absent.wav", folder / "quad.wav"};
    for (const auto &path : cases) {
        SCOPED_TRACE(path.string());
        // A fresh capture for each file keeps the count of one error from adding up over the loop.
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.ContainsPart(path.string()));
    }
}

TEST_F(AudioClipTest, SamplesMustFillWholeFrames) {
    LogCapture log;
    // Three values over two channels leave half a frame. The next call has whole frames but a rate
    // of 0, by which no length could be worked out.
    EXPECT_EQ(AudioClip::FromSamples("odd", 2, 8000, {1, 2, 3}), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("rate", 1, 0, {1}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    auto clip = AudioClip::FromSamples("ok", 2, 8000, {1, 2, 3, 4});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 2);
}

} // namespace
} // namespace engine
