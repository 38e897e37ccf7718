/*
 * Drives asynchronous web requests against a loopback server and checks their state, result,
 * response code and body. A request is created, configured, sent and then advanced by a static
 * pump shared by all running requests, so a test has to keep pumping until its condition holds.
 * The helpers do this with a time limit, and the tests then check the state, because running out
 * of time raises no failure by itself. Other cases move, abort or destroy requests in flight and
 * watch the count of running ones.
 */
#include "engine/net/WebRequest.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "tests/engine/net/LoopbackServer.h"

namespace engine {
namespace {

using test::LoopbackServer;

// Real sockets: pump the way the frame loop does, with a bounded wait so a fault fails instead of hanging.
void PumpUntil(const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before each pump, so nothing is pumped once it holds. On a timeout
    // the function simply returns, leaving the caller's checks to fail.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        WebRequest::PumpAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PumpUntilDone(WebRequest &request) {
    PumpUntil([&] { return request.isDone(); });
}

class WebRequestTest : public ::testing::Test {
  protected:
    // Built anew for each test, so its hit counter and recorded post start out empty.
    LoopbackServer server;
};

struct StatusCase {
    const char *path;
    long code;
    WebRequestResult result;
    const char *body;
};

TEST_F(WebRequestTest, StatusCodesMapToResults) {
    // An error status is still a complete answer: its code and body stay readable, and only the
    // result and the error text mark it as failed.
    const StatusCase cases[] = {
        {"/hello", 200, WebRequestResult::Success, "hello world"},
        {"/missing", 404, WebRequestResult::ProtocolError, "not here"},
        {"/broken", 500, WebRequestResult::ProtocolError, "boom"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        WebRequest request = WebRequest::Get(server.Url(c.path));
        EXPECT_FALSE(request.isDone());
        request.Send();
        // Sending alone moves the request to in progress, before any pump has run.
        EXPECT_EQ(request.result(), WebRequestResult::InProgress);
        PumpUntilDone(request);
        ASSERT_TRUE(request.isDone());
        EXPECT_EQ(request.responseCode(), c.code);
        EXPECT_EQ(request.result(), c.result);
        EXPECT_EQ(request.text(), c.body);
        EXPECT_EQ(request.error().empty(), c.result == WebRequestResult::Success);
    }
    EXPECT_EQ(WebRequest::RunningCount(), 0u);
}

TEST_F(WebRequestTest, ResponseAboveTheCapAndLongRedirectChainsFail) {
    struct Case {
        const char *path;
        size_t cap;
        WebRequestResult result;
    };
    // The cap is inclusive, so 1000 bytes pass at 1000 and fail at 999. A cap of zero does not
    // refuse the short body at the end of "/hop/3", so it cannot mean zero bytes; the size check
    // below skips it.
    const Case cases[] = {
        {"/file", LoopbackServer::kFileSize, WebRequestResult::Success},
        {"/file", LoopbackServer::kFileSize - 1, WebRequestResult::ConnectionError},
        {"/nolength", 499, WebRequestResult::ConnectionError},
        {"/hop/3", 0, WebRequestResult::Success},
        {"/hop/4", 0, WebRequestResult::ConnectionError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " cap " + std::to_string(c.cap));
        WebRequest request = WebRequest::Get(server.Url(c.path));
        request.SetMaxResponseBytes(c.cap);
        request.Send();
        PumpUntilDone(request);
        EXPECT_EQ(request.result(), c.result) << request.error();
        if (c.cap > 0) {
            EXPECT_LE(request.text().size(), c.cap);
        }
    }
}

TEST_F(WebRequestTest, ManyRequestsShareOnePump) {
    std::vector<WebRequest> requests;
    for (int i = 0; i < 5; ++i) {
        // Growing the vector moves requests that were already sent, so this also relies on a
        // running request surviving a move. Even indices ask for "/hello" and odd ones for
        // "/missing".
        requests.push_back(WebRequest::Get(server.Url(i % 2 == 0 ? "/hello" : "/missing")));
        requests.back().Send();
    }
    EXPECT_EQ(WebRequest::RunningCount(), 5u);
    // The request objects are still alive here, so the count must fall when transfers finish, not
    // when the objects are destroyed.
    PumpUntil([&] { return WebRequest::RunningCount() == 0; });
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].responseCode(), i % 2 == 0 ? 200 : 404);
    }
}

TEST_F(WebRequestTest, PostSendsBodyAndHeaders) {
    // The non-ASCII text takes several bytes per character, so a body length counted in characters
    // would cut it short.
    const std::string json = R"({"event":{"name":"启动游戏"}})";
    WebRequest request = WebRequest::Post(server.Url("/echo"), json, "application/json");
    request.SetRequestHeader("X-Token", "abc");
    request.Send();
    PumpUntilDone(request);
    EXPECT_EQ(request.result(), WebRequestResult::Success);
    // The server stores the post before it answers, so these values are complete once the request
    // is done.
    EXPECT_EQ(server.PostedBody(), json);
    EXPECT_EQ(server.PostedType(), "application/json");
    EXPECT_EQ(server.PostedToken(), "abc");
    EXPECT_EQ(request.text(), "got " + json);
    EXPECT_EQ(std::string(request.data().begin(), request.data().end()), request.text());
}

TEST_F(WebRequestTest, HeaderWithLineBreakIsRefused) {
    LogCapture log;
    WebRequest request = WebRequest::Post(server.Url("/echo"), "x", "text/plain");
    request.SetRequestHeader("X-Token", "abc\r\nInjected: 1");
    request.Send();
    PumpUntilDone(request);
    EXPECT_EQ(request.result(), WebRequestResult::Success);
    EXPECT_FALSE(server.PostedInjected());
    // The whole header is dropped, not cut at the line break: the server sees neither the token
    // nor the injected name. The request itself still goes out, and one error is logged.
    EXPECT_EQ(server.PostedToken(), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(WebRequestTest, ConnectionFailuresHaveNoResponseCode) {
    // "/cut" does send a status line before it breaks off, yet the code must read 0, as it does
    // for the requests that never reach a server.
    const std::string cases[] = {
        server.Url("/cut"),        // the body stops before its Content-Length
        "http://127.0.0.1:1/none", // nothing listens
        "file:///etc/hostname",    // only web protocols are spoken
        "not a url",
    };
    for (const auto &url : cases) {
        SCOPED_TRACE(url);
        WebRequest request = WebRequest::Get(url);
        request.Send();
        PumpUntilDone(request);
        ASSERT_TRUE(request.isDone());
        EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request.responseCode(), 0);
        EXPECT_FALSE(request.error().empty());
    }
}

TEST_F(WebRequestTest, StalledServerHitsTimeout) {
    WebRequest request = WebRequest::Get(server.Url("/silent"));
    // The timeout has to expire before the silent handler's ten-second wait ends; otherwise its
    // late answer would turn the request into a success.
    request.SetTimeout(1);
    request.Send();
    PumpUntilDone(request);
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.responseCode(), 0);
}

TEST_F(WebRequestTest, DestroyingOrAbortingInFlightStopsTheTransfer) {
    {
        WebRequest request = WebRequest::Get(server.Url("/silent"));
        request.Send();
        // Waiting for the server's hit count makes sure the transfer is really in flight when the
        // scope ends and destroys the request.
        PumpUntil([&] { return server.SilentHits() == 1; });
        ASSERT_EQ(server.SilentHits(), 1);
        EXPECT_EQ(WebRequest::RunningCount(), 1u);
    }
    EXPECT_EQ(WebRequest::RunningCount(), 0u);

    WebRequest aborted = WebRequest::Get(server.Url("/silent"));
    aborted.Send();
    // The counter runs on from the first request, so the second arrival makes it 2.
    PumpUntil([&] { return server.SilentHits() == 2; });
    aborted.Abort();
    // Aborting takes effect at once: the request is done and off the running count with no further
    // pump.
    EXPECT_TRUE(aborted.isDone());
    EXPECT_EQ(aborted.result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(WebRequest::RunningCount(), 0u);

    // The shared pump goes on serving new requests.
    WebRequest next = WebRequest::Get(server.Url("/hello"));
    next.Send();
    PumpUntilDone(next);
    EXPECT_EQ(next.responseCode(), 200);
}

TEST_F(WebRequestTest, MovedRequestKeepsRunning) {
    WebRequest first = WebRequest::Get(server.Url("/hello"));
    first.Send();
    // The transfer is already running when its owner changes, so the pump must deliver the
    // response to the new object and not to the moved-from one.
    WebRequest moved = std::move(first);
    PumpUntilDone(moved);
    EXPECT_EQ(moved.text(), "hello world");
}

} // namespace
} // namespace engine
