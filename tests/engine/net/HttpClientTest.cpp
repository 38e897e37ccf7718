/*
 * Runs the blocking HTTP client against a real server on the loopback interface and checks
 * outcome, status code and the bytes that reach a file or a callback. Each test gets its own
 * server, client and scratch folder, so no state passes between tests. Many cases start with a
 * partial file and compare the final file with the server's known 1000-byte pattern, which exposes
 * lost, repeated or shifted bytes. The rest cover timeouts, cancelling, size caps, redirects and
 * targets that cannot be written.
 */
#include "engine/net/HttpClient.h"

#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "tests/engine/net/LoopbackServer.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

// Ample for loopback traffic, yet far below the ten seconds for which the server's stalled
// handlers wait, so the client's timeout comes first.
constexpr auto kTimeout = 1000ms;

// A file that cannot be opened reads as an empty string, so a missing download shows up as a
// mismatch in the comparison.
std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the client opens it.
void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class HttpClientTest : public ::testing::Test {
  protected:
    // The process id and test name keep test processes that run side by side out of each other's
    // folders. Leftovers are removed first, since a stale partial file would change what a resume
    // test sees.
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("wildshot_net_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        target = folder / "download.zip";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Declared before the client so that it is destroyed after it.
    LoopbackServer server;
    HttpClient client;
    std::filesystem::path folder;
    std::filesystem::path target;
    const std::string bytes = LoopbackServer::FileBytes();
};

TEST_F(HttpClientTest, HeadReportsCodeAndContentLength) {
    HttpResult file = client.Head(server.Url("/file"), kTimeout);
    EXPECT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.code, 200);
    EXPECT_EQ(file.contentLength, std::optional<std::int64_t>(LoopbackServer::kFileSize));

    HttpResult noLength = client.Head(server.Url("/nolength"), kTimeout);
    EXPECT_TRUE(noLength.ok()) << noLength.error;
    // An unknown length is reported as no value, which stays distinct from a length of zero.
    EXPECT_EQ(noLength.contentLength, std::nullopt);

    HttpResult missing = client.Head(server.Url("/missing"), kTimeout);
    EXPECT_EQ(missing.outcome, HttpOutcome::HttpError);
    EXPECT_EQ(missing.code, 404);
}

TEST_F(HttpClientTest, RangeHonouredResumesTheFile) {
    // The first 300 bytes are already on disk and the server sends the other 700. The received
    // count covers this transfer only, not the whole file.
    WriteFile(target, bytes.substr(0, 300));
    HttpResult result = client.Get(server.Url("/file"), 300, kTimeout, target);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.code, 206);
    EXPECT_TRUE(result.rangeHonoured);
    EXPECT_EQ(result.bodyOffset, 300);
    EXPECT_EQ(result.bytesReceived, 700);
    EXPECT_EQ(ReadFile(target), bytes);
}

TEST_F(HttpClientTest, RangeIgnoredRestartsTheFile) {
    // A partial file whose bytes would be kept by a blind append.
    WriteFile(target, std::string(300, 'x'));
    // The server answers 200 with all 1000 bytes although 300 was asked for. The client must start
    // the file again; appending would leave 1300 bytes that begin with the filler.
    HttpResult result = client.Get(server.Url("/norange"), 300, kTimeout, target);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.code, 200);
    EXPECT_FALSE(result.rangeHonoured);
    EXPECT_EQ(result.bodyOffset, 0);
    EXPECT_EQ(ReadFile(target), bytes);
}

TEST_F(HttpClientTest, ChunksCarryTheirPositionInTheResource) {
    // The 300 filler characters stand for the part already held, so the string's size is always
    // the offset expected next: 300 for the first chunk, then 300 plus what has arrived.
    std::string assembled(300, '?');
    HttpResult result =
        client.Get(server.Url("/file"), 300, kTimeout, [&](std::int64_t offset, std::span<const std::uint8_t> chunk) {
            EXPECT_EQ(offset, static_cast<std::int64_t>(assembled.size()));
            assembled.append(chunk.begin(), chunk.end());
            return true;
        });
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(assembled.substr(300), bytes.substr(300));
}

TEST_F(HttpClientTest, BodyWithoutContentLengthArrivesWhole) {
    HttpResult result = client.Get(server.Url("/nolength"), 0, kTimeout, target);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.contentLength, std::nullopt);
    EXPECT_EQ(ReadFile(target), bytes.substr(0, 500));
}

TEST_F(HttpClientTest, CutConnectionIsNeverSuccessAndKeepsBytesForResume) {
    HttpResult result = client.Get(server.Url("/cut"), 0, kTimeout, target);
    // The server announces 1000 bytes and closes after 300. Those 300 stay in the file, so the
    // next request can ask for the rest from that offset.
    EXPECT_EQ(result.outcome, HttpOutcome::Truncated) << result.error;
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(ReadFile(target), bytes.substr(0, LoopbackServer::kCutAfter));

    HttpResult resumed = client.Get(server.Url("/file"), LoopbackServer::kCutAfter, kTimeout, target);
    ASSERT_TRUE(resumed.ok()) << resumed.error;
    EXPECT_EQ(ReadFile(target), bytes);
}

TEST_F(HttpClientTest, ErrorStatusWritesNothing) {
    // A request from offset 0 would normally replace this file. The error page must not, so the
    // old 300 bytes have to remain.
    WriteFile(target, bytes.substr(0, 300));
    HttpResult result = client.Get(server.Url("/broken"), 0, kTimeout, target);
    EXPECT_EQ(result.outcome, HttpOutcome::HttpError);
    EXPECT_EQ(result.code, 500);
    EXPECT_EQ(ReadFile(target), bytes.substr(0, 300));
}

TEST_F(HttpClientTest, StalledServerHitsTheTimeout) {
    // The order matters for the last check: "/silent" sends no body, then "/stall" sends 100
    // bytes, and those are what the file holds after the loop.
    for (const char *path : {"/silent", "/stall"}) {
        SCOPED_TRACE(path);
        HttpResult result = client.Get(server.Url(path), 0, kTimeout, target);
        EXPECT_EQ(result.outcome, HttpOutcome::Timeout) << result.error;
    }
    EXPECT_EQ(ReadFile(target), bytes.substr(0, LoopbackServer::kStallAfter));
}

TEST_F(HttpClientTest, CancelFlagStopsARunningTransfer) {
    std::atomic<bool> cancel{false};
    std::atomic<bool> started{false};
    HttpResult result;
    std::thread worker([&] {
        HttpClient cancellable(&cancel);
        // The long timeout keeps it from ending the transfer before the cancel flag does. The
        // first chunk sets the start flag, which proves that the transfer is under way.
        result = cancellable.Get(server.Url("/stall"), 0, 10s, [&](std::int64_t, std::span<const std::uint8_t>) {
            started = true;
            return true;
        });
    });
    while (!started) {
        std::this_thread::sleep_for(1ms);
    }
    cancel = true;
    // The result is a plain object written by the worker, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(result.outcome, HttpOutcome::Cancelled);
}

TEST_F(HttpClientTest, UnreachableOrForeignUrlsAreConnectionErrors) {
    // Port 1 has no listener, and the other two use schemes the client does not speak. No HTTP
    // response exists in these cases, hence code 0 and no call to the body callback.
    for (const char *url : {"http://127.0.0.1:1/none", "file:///etc/hostname", "ftp://127.0.0.1/x"}) {
        SCOPED_TRACE(url);
        HttpResult result = client.Get(url, 0, kTimeout, [](std::int64_t, std::span<const std::uint8_t>) {
            ADD_FAILURE() << "no body expected";
            return true;
        });
        EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
        EXPECT_EQ(result.code, 0);
    }
}

TEST_F(HttpClientTest, BodyAboveTheCapIsRefused) {
    HttpClient capped;
    capped.SetMaxResponseBytes(LoopbackServer::kFileSize - 1);
    // Announced by Content-Length, and found only while streaming (no length given).
    HttpResult announced = capped.Get(server.Url("/file"), 0, kTimeout, target);
    EXPECT_EQ(announced.outcome, HttpOutcome::TooLarge) << announced.error;
    // The body is 500 bytes with no announced length, so a cap of 499 can be found exceeded only
    // as data arrives; the file must still not grow past the cap.
    capped.SetMaxResponseBytes(499);
    HttpResult streamed = capped.Get(server.Url("/nolength"), 0, kTimeout, target);
    EXPECT_EQ(streamed.outcome, HttpOutcome::TooLarge) << streamed.error;
    EXPECT_LE(ReadFile(target).size(), 499u);

    // The cap is inclusive: a body of exactly 1000 bytes passes a cap of 1000.
    capped.SetMaxResponseBytes(LoopbackServer::kFileSize);
    HttpResult fits = capped.Get(server.Url("/file"), 0, kTimeout, target);
    EXPECT_TRUE(fits.ok()) << fits.error;
}

TEST_F(HttpClientTest, FollowsAtMostThreeRedirects) {
    auto noBody = [](std::int64_t, std::span<const std::uint8_t>) { return true; };
    // "/hop/3" takes three redirects, to 2, 1 and 0, and is answered; "/hop/4" needs a fourth and
    // fails.
    EXPECT_TRUE(client.Get(server.Url("/hop/3"), 0, kTimeout, noBody).ok());
    HttpResult tooMany = client.Get(server.Url("/hop/4"), 0, kTimeout, noBody);
    EXPECT_FALSE(tooMany.ok());
}

TEST_F(HttpClientTest, FileThatCannotBeWrittenIsAFileError) {
    // The parent folder does not exist, and the client is expected to report that instead of
    // creating it.
    HttpResult result = client.Get(server.Url("/file"), 0, kTimeout, folder / "no_such_folder" / "a.zip");
    EXPECT_EQ(result.outcome, HttpOutcome::FileError);
    EXPECT_FALSE(result.error.empty());
}

} // namespace
} // namespace engine
