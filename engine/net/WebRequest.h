// Frame-stepped HTTP requests for the main thread, driven by one shared curl multi handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

/// How a web request ended.
enum class WebRequestResult {
    InProgress,      ///< Not sent yet, or still running.
    Success,         ///< A complete response with a status below 400.
    ConnectionError, ///< No complete response: refused, resolved nowhere, cut, timed out or aborted.
    ProtocolError,   ///< A complete response with an error status (400 and above).
};

/// One HTTP request stepped by `PumpAll()` each frame; a routine waits on `isDone()`. Main thread only.
class WebRequest {
  public:
    /// A GET request for the URL (not sent yet).
    static WebRequest Get(std::string url);
    /// A POST request with a raw body sent as the given content type (not sent yet).
    static WebRequest Post(std::string url, std::string body, std::string contentType);

    /// Takes over a request, running or not; the moved-from request may only be destroyed or assigned.
    WebRequest(WebRequest &&) noexcept;
    WebRequest &operator=(WebRequest &&) noexcept;
    /// Aborts the transfer when it is still running.
    ~WebRequest();

    /// Adds or replaces a request header; a name or value holding a line break is refused with an error line.
    void SetRequestHeader(const std::string &name, const std::string &value);
    /// Whole-request time limit in seconds; 0 (the default) waits as long as the server keeps answering.
    void SetTimeout(int seconds);
    /// Largest response body accepted, in bytes; a larger one ends the request as a connection error. 0 (the
    /// default) accepts any size.
    void SetMaxResponseBytes(std::size_t bytes);
    /// Starts the transfer; it advances on the following `PumpAll()` calls. A second call does nothing.
    void Send();
    /// Stops a running transfer; it ends as a connection error.
    void Abort();

    /// True once the transfer has ended, whatever the outcome.
    bool isDone() const;
    /// How the transfer ended.
    WebRequestResult result() const;
    /// HTTP status of a complete response; 0 while running and when no complete response arrived.
    long responseCode() const;
    /// The response body as text (bytes as received).
    const std::string &text() const;
    /// The response body as bytes.
    std::span<const std::uint8_t> data() const;
    /// Readable reason of a failure; empty on success.
    const std::string &error() const;
    /// The URL this request was made for.
    const std::string &url() const;

    /// Advances every running request without blocking; the frame loop calls it once a frame.
    static void PumpAll();
    /// Number of requests sent and not finished yet.
    static std::size_t RunningCount();

  private:
    struct Impl;
    explicit WebRequest(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
