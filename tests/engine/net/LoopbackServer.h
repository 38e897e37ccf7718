// An HTTP server on 127.0.0.1 inside the test binary, with routes for the failure cases of web transfers.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace engine::test {

/// Serves fixed routes on a free loopback port for as long as it lives.
class LoopbackServer {
  public:
    /// Size of the byte resource behind "/file", "/norange", "/cut" and "/stall".
    static constexpr size_t kFileSize = 1000;
    /// Bytes "/cut" sends before closing the connection.
    static constexpr size_t kCutAfter = 300;
    /// Bytes "/stall" sends before going quiet.
    static constexpr size_t kStallAfter = 100;

    /// The byte resource: a pattern that shows any shift of position.
    static std::string FileBytes() {
        std::string bytes(kFileSize, '\0');
        for (size_t i = 0; i < kFileSize; ++i) {
            bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
        }
        return bytes;
    }

    LoopbackServer() {
        // One request per connection: shutting down never waits for an idle keep-alive connection.
        server_.set_keep_alive_max_count(1);
        server_.Get("/hello", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("hello world", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/broken", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        server_.Post("/echo", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex_);
            postedBody_ = req.body;
            postedType_ = req.get_header_value("Content-Type");
            postedToken_ = req.get_header_value("X-Token");
            postedInjected_ = req.has_header("Injected");
            res.set_content("got " + req.body, "text/plain");
        });
        // Ranges honoured: the server library answers a Range header with 206 by itself.
        server_.Get("/file", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(FileBytes(), "application/octet-stream");
        });
        // Ranges ignored: the whole resource with 200 whatever was asked.
        server_.Get("/norange", [](const httplib::Request &req, httplib::Response &res) {
            // The server library would serve the range itself; forget it was asked for.
            const_cast<httplib::Request &>(req).ranges.clear();
            res.set_content_provider(kFileSize, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink &sink) {
                                         const std::string bytes = FileBytes();
                                         sink.write(bytes.data() + offset, bytes.size() - offset);
                                         return true;
                                     });
        });
        // No Content-Length: the body ends when the connection closes.
        server_.Get("/nolength", [](const httplib::Request &, httplib::Response &res) {
            res.set_content_provider("application/octet-stream", [](size_t, httplib::DataSink &sink) {
                const std::string bytes = FileBytes().substr(0, 500);
                sink.write(bytes.data(), bytes.size());
                sink.done();
                return true;
            });
        });
        // Announces the whole resource, then drops the connection part-way.
        server_.Get("/cut", [](const httplib::Request &, httplib::Response &res) {
            res.set_content_provider(kFileSize, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink &sink) {
                                         if (offset >= kCutAfter) {
                                             return false;
                                         }
                                         sink.write(FileBytes().data(), kCutAfter);
                                         return true;
                                     });
        });
        // Sends the start of the body, then nothing until the test ends.
        server_.Get("/stall", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content_provider(kFileSize, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink &sink) {
                                         if (offset >= kStallAfter) {
                                             WaitForRelease();
                                             return false;
                                         }
                                         sink.write(FileBytes().data(), kStallAfter);
                                         return true;
                                     });
        });
        // A chain of moves: "/hop/N" sends to "/hop/N-1", "/hop/0" answers.
        server_.Get(R"(/hop/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content("arrived", "text/plain");
            } else {
                res.set_redirect("/hop/" + std::to_string(left - 1));
            }
        });
        // Accepts the request and answers only when the test ends.
        server_.Get("/silent", [this](const httplib::Request &, httplib::Response &res) {
            silentHits_.fetch_add(1);
            WaitForRelease();
            res.set_content("late", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and the join would hang; wait (bounded) for it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~LoopbackServer() {
        Release();
        server_.stop();
        thread_.join();
    }

    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    /// Full URL of a path on this server.
    std::string Url(const std::string &path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    /// Lets stalled and silent handlers finish.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        releasedCv_.notify_all();
    }

    /// Number of requests "/silent" has accepted.
    int SilentHits() const { return silentHits_.load(); }

    std::string PostedBody() const {
        std::lock_guard lock(mutex_);
        return postedBody_;
    }
    std::string PostedType() const {
        std::lock_guard lock(mutex_);
        return postedType_;
    }
    std::string PostedToken() const {
        std::lock_guard lock(mutex_);
        return postedToken_;
    }
    bool PostedInjected() const {
        std::lock_guard lock(mutex_);
        return postedInjected_;
    }

  private:
    void WaitForRelease() {
        // Bounded so a failing test cannot hang the run.
        std::unique_lock lock(mutex_);
        releasedCv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable releasedCv_;
    bool released_ = false;
    std::atomic<int> silentHits_{0};
    std::string postedBody_;
    std::string postedType_;
    std::string postedToken_;
    bool postedInjected_ = false;
};

} // namespace engine::test
