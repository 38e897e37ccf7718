#include "engine/net/WebRequestWait.h"

#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

/// Fetches a URL in a routine the way game components do.
class Fetcher : public Behaviour {
  public:
    std::string url;
    long code = -1;
    std::string body;

    Routine Fetch() {
        WebRequest request = WebRequest::Get(url);
        co_await SendAndWait(request);
        code = request.responseCode();
        body = request.text();
    }
};

// The fixture's frame services pump the requests before Update, as in the program.
class WebRequestWaitTest : public testsupport::EngineFixture {
  protected:
    // Real sockets: frames run until the condition holds, bounded so a fault fails instead of hanging.
    static void StepUntil(const std::function<bool()> &done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Engine::StepFrame(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    test::LoopbackServer server;
};

TEST_F(WebRequestWaitTest, RoutineResumesWithTheResponse) {
    auto &fetcher = GameObject::Create("fetcher").AddComponent<Fetcher>();
    fetcher.url = server.Url("/hello");
    fetcher.StartCoroutine(fetcher.Fetch());
    StepUntil([&] { return fetcher.code != -1; });
    EXPECT_EQ(fetcher.code, 200);
    EXPECT_EQ(fetcher.body, "hello world");
}

TEST_F(WebRequestWaitTest, DestroyedOwnerAbortsItsRequest) {
    auto &go = GameObject::Create("fetcher");
    auto &fetcher = go.AddComponent<Fetcher>();
    fetcher.url = server.Url("/silent");
    fetcher.StartCoroutine(fetcher.Fetch());
    StepUntil([&] { return server.SilentHits() == 1; });
    ASSERT_EQ(WebRequest::RunningCount(), 1u);
    Object::Destroy(&go);
    Engine::StepFrame(0.02);
    EXPECT_EQ(WebRequest::RunningCount(), 0u);
}

} // namespace
} // namespace engine
