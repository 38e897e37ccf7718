// Blocking HTTP client for worker threads: HEAD and ranged GET with stall timeouts and a cancel flag.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace engine {

/// How a blocking HTTP call ended.
enum class HttpOutcome {
    Success,         ///< The whole response arrived with a status below 400.
    ConnectionError, ///< No connection, a bad URL, a TLS failure or a broken transfer.
    Timeout,         ///< Connecting took too long, or no data came for the timeout.
    Cancelled,       ///< The cancel flag was raised or the chunk handler asked to stop.
    HttpError,       ///< The server answered with a status of 400 or above.
    Truncated,       ///< The body ended before its announced length.
    FileError,       ///< The target file could not be written.
    TooLarge,        ///< The body is, or announced itself as, larger than the client's cap.
};

/// What a blocking HTTP call learnt.
struct HttpResult {
    /// How the call ended.
    HttpOutcome outcome = HttpOutcome::ConnectionError;
    /// HTTP status of the final response; 0 when none arrived.
    long code = 0;
    /// The response's Content-Length; empty when the server gave none.
    std::optional<std::int64_t> contentLength;
    /// Position in the resource of the body's first byte: the range start on a 206, otherwise 0.
    std::int64_t bodyOffset = 0;
    /// True when the body starts where the request asked (a 206 from the range start, or no range asked).
    bool rangeHonoured = false;
    /// Body bytes handed on (to the handler or the file).
    std::int64_t bytesReceived = 0;
    /// Readable reason of a failure; empty on success.
    std::string error;

    /// True on success.
    bool ok() const { return outcome == HttpOutcome::Success; }
};

/// Blocking HTTP calls for worker threads; one client may serve one thread at a time.
class HttpClient {
  public:
    /// Receives body bytes with their position in the resource; returning false stops the transfer.
    using ChunkHandler = std::function<bool(std::int64_t offset, std::span<const std::uint8_t> bytes)>;

    /// A client whose transfers stop soon after `cancel` (when given) becomes true.
    explicit HttpClient(const std::atomic<bool> *cancel = nullptr);

    /// Largest body accepted from one response, in bytes; 0 (the default) accepts any size. A longer body, or a
    /// Content-Length above it, ends the call as TooLarge (bytes already written to a file stay).
    void SetMaxResponseBytes(std::int64_t bytes) { maxBytes_ = bytes < 0 ? 0 : bytes; }
    std::int64_t MaxResponseBytes() const { return maxBytes_; }

    /// Sends a HEAD request; `timeout` limits connecting and any stretch without data (0: no stall limit).
    HttpResult Head(const std::string &url, std::chrono::milliseconds timeout) const;
    /// GETs from byte `rangeStart` ("Range: bytes=N-" when above 0), streaming the body to the handler.
    HttpResult Get(const std::string &url, std::int64_t rangeStart, std::chrono::milliseconds timeout,
                   const ChunkHandler &onChunk) const;
    /// GETs from byte `rangeStart` into a file at the body's position; a server that ignores the range restarts
    /// the file from its start. Bytes written before a failure stay for a later resume.
    HttpResult Get(const std::string &url, std::int64_t rangeStart, std::chrono::milliseconds timeout,
                   const std::filesystem::path &file) const;

  private:
    HttpResult Perform(const std::string &url, bool head, std::int64_t rangeStart, std::chrono::milliseconds timeout,
                       const ChunkHandler *onChunk) const;

    const std::atomic<bool> *cancel_;
    std::int64_t maxBytes_ = 0;
};

} // namespace engine
