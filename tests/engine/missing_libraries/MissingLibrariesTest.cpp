/*
 * Checks that the engine keeps running when its shared libraries cannot be loaded. A static
 * initializer redirects the library names to one that does not exist, and the tests then use web
 * requests, sound, video, windows and links as game code would. Failures must reach the caller
 * with the missing library's name in the message, or fall back to a silent device for sound, while
 * the log gets a single line per library however often it is asked for. The line counts therefore
 * depend on no earlier code having used up a library's one line.
 */
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/version.h>
}

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Debug.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/media/VideoDecoder.h"
#include "engine/window/Window.h"

namespace engine {
namespace {

constexpr const char *kAbsent = "libwildshot-absent.so.0";

// Before main, so before anything of the program opens a library.
const bool kSubstituted = [] {
    // The libavutil name is built from the major version in the headers compiled against, so it
    // follows an upgrade of them.
    for (const char *soname : {WILDSHOT_CURL_SONAME, WILDSHOT_OPENAL_SONAME, WILDSHOT_SNDFILE_SONAME,
                               WILDSHOT_SDL2_SONAME, "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)}) {
        SharedLibrary::SubstituteForTests(soname, kAbsent);
    }
    return true;
}();

/// The error lines logged while it lives.
class ErrorLines {
  public:
    ErrorLines() {
        // The sink captures this object's address, so it has to be removed before the object dies;
        // the destructor does that with the stored id.
        sink_ = Debug::AddSink([this](const LogEntry &entry) {
            if (entry.level == LogLevel::Error)
                lines.push_back(entry.text);
        });
    }
    ~ErrorLines() { Debug::RemoveSink(sink_); }
    std::vector<std::string> lines;

  private:
    int sink_;
};

/// A 16-bit mono WAV file of `frames` silent frames; with a "LIST" chunk before the data it is a file only libsndfile
/// reads (the plainest WAV files are read without it).
std::vector<std::uint8_t> SilentWav(std::uint32_t frames, bool listChunk) {
    std::vector<std::uint8_t> out;
    // Writes the lowest byte first, as WAV requires: 8000 in four bytes becomes 40 1F 00 00 in
    // hex.
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // Copies exactly four characters, leaving out the string's terminating zero.
    auto tag = [&](const char *text) { out.insert(out.end(), text, text + 4); };
    const std::uint32_t data = frames * 2;
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, and the LIST chunk adds 12. With 800 frames, or 1600 data
    // bytes, the plain file stores 1636.
    put((listChunk ? 48 : 36) + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);     // PCM
    put(1, 2);     // mono
    put(8000, 4);  // frames a second
    put(16000, 4); // bytes a second
    put(2, 2);     // bytes a frame
    put(16, 2);    // bits a sample
    if (listChunk) {
        tag("LIST");
        // The chunk's size covers only the INFO tag that follows, so the list is empty but well
        // formed.
        put(4, 4);
        tag("INFO");
    }
    tag("data");
    put(data, 4);
    out.resize(out.size() + data, 0);
    return out;
}

TEST(MissingLibraries, WebRequestsFailToTheirCallersWithTheReasonLoggedOnce) {
    ASSERT_TRUE(kSubstituted);
    ErrorLines errors;
    // The second round shows that a repeated request still gets the full reason although nothing
    // more is logged.
    for (int i = 0; i < 2; ++i) {
        WebRequest request = WebRequest::Get("http://127.0.0.1:9/");
        request.Send();
        WebRequest::PumpAll();
        ASSERT_TRUE(request.isDone());
        EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
        EXPECT_NE(request.error().find(kAbsent), std::string::npos) << request.error();
        EXPECT_EQ(WebRequest::RunningCount(), 0u);
    }
    // The blocking client must report the same cause, and must not add a second log line.
    HttpResult head = HttpClient().Head("http://127.0.0.1:9/", std::chrono::milliseconds(100));
    EXPECT_EQ(head.outcome, HttpOutcome::ConnectionError);
    EXPECT_NE(head.error.find(kAbsent), std::string::npos) << head.error;
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find(kAbsent), std::string::npos) << errors.lines[0];
}

TEST(MissingLibraries, SoundPlaysSilentlyAndOnlyPlainWavClipsAreDecoded) {
    ErrorLines errors;
    std::unique_ptr<AudioDevice> device = AudioDevice::Create();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->backendName(), "null");
    // The silent device still keeps its sources.
    const AudioSourceHandle source = device->CreateSource();
    EXPECT_NE(device->Find(source), nullptr);
    device->DestroySource(source);

    const std::vector<std::uint8_t> wav = SilentWav(800, true);
    EXPECT_EQ(AudioClip::Decode(wav, "silence.wav"), nullptr);
    EXPECT_EQ(AudioClip::Decode(wav, "silence.wav"), nullptr);
    // The game's own sounds need no library.
    auto plain = AudioClip::Decode(SilentWav(800, false), "plain.wav");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->samples(), 800);
    // One line for each library, however often it is asked for.
    ASSERT_EQ(errors.lines.size(), 2u);
    for (const std::string &line : errors.lines)
        EXPECT_NE(line.find(kAbsent), std::string::npos) << line;
}

TEST(MissingLibraries, VideosFailToOpenWithTheReason) {
    const auto file = std::filesystem::temp_directory_path() / "wildshot_missing_libraries.mp4";
    // The file exists, so the failure cannot be put down to a missing path, and the error must
    // name the library rather than the bad content.
    std::ofstream(file) << "not looked at";
    for (int i = 0; i < 2; ++i) {
        VideoDecoder video;
        Status opened = video.Open(file);
        EXPECT_FALSE(opened.IsOk());
        EXPECT_NE(opened.Error().find(kAbsent), std::string::npos) << opened.Error();
        EXPECT_FALSE(video.IsOpen());
    }
    std::filesystem::remove(file);
}

TEST(MissingLibraries, WindowsAndLinksFailToOpenWithTheReasonLoggedOnce) {
    ErrorLines errors;
    // Both window modes need the same library, so two failed attempts leave one line in the log.
    for (bool offscreen : {true, false}) {
        WindowSettings settings;
        settings.offscreen = offscreen;
        settings.hidden = true;
        Result<std::unique_ptr<Window>> window = Window::Open(settings);
        ASSERT_FALSE(window.IsOk()) << offscreen;
        EXPECT_NE(window.Error().find(kAbsent), std::string::npos) << window.Error();
    }
    UrlOpener::SetLive(true);
    Status opened = UrlOpener::Open("https://example.com/help");
    // Switched off again before the checks, so a failing assertion cannot leave link opening live
    // for later tests.
    UrlOpener::SetLive(false);
    EXPECT_FALSE(opened.IsOk());
    EXPECT_NE(opened.Error().find(kAbsent), std::string::npos) << opened.Error();
    // The library's line, then the link's own.
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_NE(errors.lines[0].find(kAbsent), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[1].find("https://example.com/help"), std::string::npos) << errors.lines[1];
}

} // namespace
} // namespace engine
