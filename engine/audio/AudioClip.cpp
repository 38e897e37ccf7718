#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <sndfile.h>

#include "engine/core/Debug.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

/// The libsndfile functions the decoder calls, each with the library that has it.
#define WILDSHOT_SNDFILE_FUNCTIONS(X)                                                                                  \
    X(sndfile, sf_open_virtual)                                                                                        \
    X(sndfile, sf_readf_short)                                                                                         \
    X(sndfile, sf_error)                                                                                               \
    X(sndfile, sf_strerror)                                                                                            \
    X(sndfile, sf_close)

/// libsndfile, opened at the first clip decoded rather than with the program: it and the codecs it pulls in are
/// a dozen shared libraries a start would load.
struct SndfileLibrary {
    WILDSHOT_SNDFILE_FUNCTIONS(WILDSHOT_LIBRARY_SLOT)
    // Why no clip can be decoded; empty when they can.
    std::string error =
        SharedLibrary::Load(WILDSHOT_SNDFILE_SONAME, "AudioClip: sound files cannot be decoded",
                            [this](SharedLibrary &sndfile) { WILDSHOT_SNDFILE_FUNCTIONS(WILDSHOT_LIBRARY_BIND) });
};

#undef WILDSHOT_SNDFILE_FUNCTIONS

const SndfileLibrary &Sndfile() {
    static const SndfileLibrary library;
    return library;
}

constexpr int kMaxFrequency = 384000;
constexpr sf_count_t kReadFrames = 4096;

/// A read-only byte span seen by libsndfile as a file.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;

    static sf_count_t Length(void *user) {
        return static_cast<sf_count_t>(static_cast<MemoryFile *>(user)->bytes.size());
    }
    static sf_count_t Seek(sf_count_t offset, int whence, void *user) {
        auto *f = static_cast<MemoryFile *>(user);
        const auto size = static_cast<sf_count_t>(f->bytes.size());
        sf_count_t target = offset;
        if (whence == SEEK_CUR) {
            target += f->position;
        } else if (whence == SEEK_END) {
            target += size;
        }
        f->position = std::clamp<sf_count_t>(target, 0, size);
        return f->position;
    }
    static sf_count_t Read(void *out, sf_count_t count, void *user) {
        auto *f = static_cast<MemoryFile *>(user);
        const auto size = static_cast<sf_count_t>(f->bytes.size());
        const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - f->position);
        std::memcpy(out, f->bytes.data() + f->position, static_cast<size_t>(n));
        f->position += n;
        return n;
    }
    static sf_count_t Write(const void *, sf_count_t, void *) { return 0; }
    static sf_count_t Tell(void *user) { return static_cast<MemoryFile *>(user)->position; }
};

std::uint32_t Le32(const std::uint8_t *p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

/// The samples of the plainest WAV file (16-bit PCM, a 16-byte format chunk, then the data chunk to the end of
/// the file, every size agreeing), which is how the game's own sounds are written; false for any other file,
/// which goes to libsndfile. Copying those samples is what libsndfile does with such a file, without opening it and
/// the codecs it pulls in at the first sound loaded.
bool ReadPlainWav(std::span<const std::uint8_t> bytes, int &channels, int &frequency, std::vector<std::int16_t> &pcm) {
    constexpr std::size_t kHeader = 44;
    if constexpr (std::endian::native != std::endian::little)
        return false;
    if (bytes.size() < kHeader)
        return false;
    const std::uint8_t *b = bytes.data();
    const auto tag = [&](std::size_t at, const char *text) { return std::memcmp(b + at, text, 4) == 0; };
    if (!tag(0, "RIFF") || Le32(b + 4) != bytes.size() - 8 || !tag(8, "WAVE") || !tag(12, "fmt ") ||
        Le32(b + 16) != 16 || !tag(36, "data") || Le32(b + 40) != bytes.size() - kHeader)
        return false;
    const int format = Le16(b + 20);
    channels = Le16(b + 22);
    frequency = static_cast<int>(std::min<std::uint32_t>(Le32(b + 24), kMaxFrequency + 1));
    const std::uint32_t byteRate = Le32(b + 28);
    const int blockAlign = Le16(b + 32);
    const int bits = Le16(b + 34);
    if (format != 1 || bits != 16 || channels < 1 || channels > AudioClip::kMaxChannels || frequency <= 0 ||
        frequency > kMaxFrequency || blockAlign != 2 * channels ||
        byteRate != static_cast<std::uint32_t>(frequency) * static_cast<std::uint32_t>(blockAlign) ||
        bytes.size() == kHeader || (bytes.size() - kHeader) % static_cast<std::size_t>(blockAlign) != 0)
        return false;
    pcm.resize((bytes.size() - kHeader) / 2);
    std::memcpy(pcm.data(), b + kHeader, pcm.size() * 2);
    return true;
}

} // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogErrorf("AudioClip: cannot open {}", file.string());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, file.string());
}

std::shared_ptr<const AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name) {
    {
        int channels = 0;
        int frequency = 0;
        std::vector<std::int16_t> pcm;
        if (ReadPlainWav(bytes, channels, frequency, pcm))
            return FromSamples(std::move(name), channels, frequency, std::move(pcm));
    }
    const SndfileLibrary &sndfile = Sndfile();
    if (!sndfile.error.empty()) {
        return nullptr; // said once, when the library failed to open
    }
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
    SF_INFO info{};
    SNDFILE *sound = sndfile.sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (sound == nullptr) {
        Debug::LogErrorf("AudioClip: cannot decode {}: {}", name, sndfile.sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > kMaxChannels) {
        sndfile.sf_close(sound);
        Debug::LogErrorf("AudioClip: {} has {} channels; only mono and stereo are played", name, info.channels);
        return nullptr;
    }
    // Read until the data ends rather than trusting the frame count in the header.
    std::vector<std::int16_t> pcm;
    std::vector<std::int16_t> block(static_cast<size_t>(kReadFrames * info.channels));
    while (true) {
        const sf_count_t frames = sndfile.sf_readf_short(sound, block.data(), kReadFrames);
        if (frames <= 0) {
            break;
        }
        pcm.insert(pcm.end(), block.begin(), block.begin() + frames * info.channels);
    }
    const int error = sndfile.sf_error(sound);
    const std::string errorText = error != SF_ERR_NO_ERROR ? sndfile.sf_strerror(sound) : "";
    sndfile.sf_close(sound);
    if (error != SF_ERR_NO_ERROR) {
        Debug::LogErrorf("AudioClip: {} is damaged: {}", name, errorText);
        return nullptr;
    }
    return FromSamples(std::move(name), info.channels, info.samplerate, std::move(pcm));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                        std::vector<std::int16_t> interleaved) {
    if (channels < 1 || channels > kMaxChannels || frequency <= 0 || frequency > kMaxFrequency) {
        Debug::LogErrorf("AudioClip: {} has {} channels at {} Hz", name, channels, frequency);
        return nullptr;
    }
    if (interleaved.size() % static_cast<size_t>(channels) != 0) {
        Debug::LogErrorf("AudioClip: {} ends inside a sample frame", name);
        return nullptr;
    }
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), channels, frequency, std::move(interleaved)));
}

} // namespace engine
