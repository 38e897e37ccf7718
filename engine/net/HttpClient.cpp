/*
 * Runs one blocking HTTP transfer per call through libcurl. Head and both forms of Get end in
 * Perform, which hands curl's callbacks a Transfer on its own stack; they watch for cancellation,
 * silence and oversized bodies and note there why they stopped. Perform reads that reason before
 * curl's own result code, because curl only knows that a callback refused. The Get that writes a
 * file adds a chunk handler on top, opening the file at the offset the server really answered
 * with.
 */
#include "engine/net/HttpClient.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "engine/net/CurlGlobal.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

/// Why a callback stopped the transfer.
enum class StopReason { None, Cancelled, Stalled, HandlerStopped, BadRange, TooLarge };

/// State shared with curl's callbacks during one transfer.
struct Transfer {
    CURL *easy = nullptr;
    const std::atomic<bool> *cancel = nullptr;
    const HttpClient::ChunkHandler *onChunk = nullptr;
    // Longest silence allowed, not a limit on the whole transfer; zero turns the check off.
    std::chrono::milliseconds stallLimit{0};
    std::int64_t rangeStart = 0;
    std::int64_t maxBytes = 0;

    StopReason stop = StopReason::None;
    Clock::time_point lastData = Clock::now();
    // No real count is -1, so the first progress call registers as a change and restarts the stall
    // clock.
    curl_off_t lastCount = -1;
    std::optional<std::int64_t> contentRangeStart;
    bool bodyStarted = false;
    // Where the body's first byte lies in the resource: 0 for a full response, the Content-Range
    // start for a 206.
    std::int64_t bodyOffset = 0;
    std::int64_t received = 0;

    bool Cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
};

/// Reads the first position of "Content-Range: bytes S-E/T"; empty for anything else.
std::optional<std::int64_t> ParseContentRangeStart(std::string_view line) {
    constexpr std::string_view kName = "content-range:";
    if (line.size() < kName.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kName.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) {
            return std::nullopt;
        }
    }
    line.remove_prefix(kName.size());
    while (!line.empty() && line.front() == ' ') {
        line.remove_prefix(1);
    }
    constexpr std::string_view kUnit = "bytes ";
    if (line.substr(0, kUnit.size()) != kUnit) {
        return std::nullopt;
    }
    line.remove_prefix(kUnit.size());
    std::int64_t start = 0;
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), start);
    // from_chars accepts a minus sign, so "-5-9" parses as -5 and needs the sign test. The end
    // test comes before *end, which would otherwise read past the line.
    if (ec != std::errc() || end == line.data() + line.size() || *end != '-' || start < 0) {
        return std::nullopt;
    }
    return start;
}

// curl calls this once per header line and aborts unless the full size comes back, so lines of no
// interest are accepted too.
size_t OnHeader(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    std::string_view line(data, size * count);
    if (line.substr(0, 5) == "HTTP/") {
        // A new response (after a redirect or a 100 Continue): forget the previous one's headers.
        t->contentRangeStart.reset();
    } else if (auto start = ParseContentRangeStart(line)) {
        t->contentRangeStart = start;
    }
    return size * count;
}

// Returning less than the chunk's size makes curl abort, so each refusal stores its reason and
// returns 0. `received` grows only after the handler has accepted the chunk.
size_t OnWrite(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    if (t->Cancelled()) {
        t->stop = StopReason::Cancelled;
        return 0;
    }
    if (!t->bodyStarted) {
        long code = 0;
        CurlGlobal::Ensure().curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        // A partial body cannot be placed without its position, so a 206 is refused unless
        // OnHeader found a start. Other codes keep offset 0, as a server that ignores the range
        // sends the whole resource.
        if (code == 206) {
            if (!t->contentRangeStart) {
                t->stop = StopReason::BadRange;
                return 0;
            }
            t->bodyOffset = *t->contentRangeStart;
        }
        t->bodyStarted = true;
    }
    // With a limit of 1000 and 900 received, a chunk of 200 is refused whole. This also covers
    // bodies that announce no length.
    if (t->maxBytes > 0 && t->received + static_cast<std::int64_t>(bytes) > t->maxBytes) {
        t->stop = StopReason::TooLarge;
        return 0;
    }
    if (t->onChunk != nullptr) {
        std::span<const std::uint8_t> chunk(reinterpret_cast<const std::uint8_t *>(data), bytes);
        if (!(*t->onChunk)(t->bodyOffset + t->received, chunk)) {
            t->stop = StopReason::HandlerStopped;
            return 0;
        }
    }
    t->received += static_cast<std::int64_t>(bytes);
    return bytes;
}

// curl also calls this while no data moves, which is how cancellation and stalls are noticed on a
// silent connection. A nonzero return aborts.
int OnProgress(void *user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto *t = static_cast<Transfer *>(user);
    if (t->Cancelled()) {
        t->stop = StopReason::Cancelled;
        return 1;
    }
    const curl_off_t count = downloaded + uploaded;
    const auto now = Clock::now();
    if (count != t->lastCount) {
        t->lastCount = count;
        t->lastData = now;
    } else if (t->stallLimit.count() > 0 && now - t->lastData > t->stallLimit) {
        t->stop = StopReason::Stalled;
        return 1;
    }
    return 0;
}

HttpResult Failed(HttpOutcome outcome, std::string error) {
    HttpResult result;
    result.outcome = outcome;
    result.error = std::move(error);
    return result;
}

} // namespace

// Opens libcurl ahead of the first request; a failure is reported later by Perform. The flag is
// kept by pointer and must outlive the client.
HttpClient::HttpClient(const std::atomic<bool> *cancel) : cancel_(cancel) { CurlGlobal::Ensure(); }

HttpResult HttpClient::Head(const std::string &url, std::chrono::milliseconds timeout) const {
    return Perform(url, true, 0, timeout, nullptr);
}

HttpResult HttpClient::Get(const std::string &url, std::int64_t rangeStart, std::chrono::milliseconds timeout,
                           const ChunkHandler &onChunk) const {
    return Perform(url, false, rangeStart, timeout, &onChunk);
}

HttpResult HttpClient::Perform(const std::string &url, bool head, std::int64_t rangeStart,
                               std::chrono::milliseconds timeout, const ChunkHandler *onChunk) const {
    if (rangeStart < 0) {
        return Failed(HttpOutcome::ConnectionError, fmt::format("negative range start {}", rangeStart));
    }
    const CurlLibrary &curl = CurlGlobal::Ensure();
    if (!curl.error.empty()) {
        return Failed(HttpOutcome::ConnectionError, curl.error);
    }
    std::unique_ptr<CURL, decltype(curl.curl_easy_cleanup)> easy(CurlGlobal::NewEasy(), curl.curl_easy_cleanup);
    if (!easy) {
        return Failed(HttpOutcome::ConnectionError, "could not create a transfer");
    }
    Transfer t;
    t.easy = easy.get();
    t.cancel = cancel_;
    t.onChunk = onChunk;
    t.stallLimit = timeout;
    t.rangeStart = rangeStart;
    t.maxBytes = maxBytes_;
    if (t.Cancelled()) {
        return Failed(HttpOutcome::Cancelled, "cancelled");
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL *e = easy.get();
    curl.curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl.curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    // Statuses of 400 and above end the transfer, keeping the error page's body away from the
    // handler.
    curl.curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    // The timeout bounds connecting here and each silence in OnProgress; the total time has no
    // limit.
    curl.curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl.curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl.curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl.curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl.curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl.curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl.curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl.curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // Lets curl refuse an announced length before the body arrives. HEAD is left out so it can
    // still report the length of a large resource.
    if (maxBytes_ > 0 && !head) {
        curl.curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
    }
    if (head) {
        curl.curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (rangeStart > 0) {
        // Open-ended range, such as "500-". curl copies the string, so the temporary may die at
        // once.
        curl.curl_easy_setopt(e, CURLOPT_RANGE, fmt::format("{}-", rangeStart).c_str());
    }

    const CURLcode rc = curl.curl_easy_perform(e);

    HttpResult result;
    curl.curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.code);
    curl_off_t length = -1;
    curl.curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) {
        result.contentLength = length;
    }
    // An empty 206 body never reaches OnWrite, so its offset is taken here.
    if (!t.bodyStarted && result.code == 206 && t.contentRangeStart) {
        t.bodyOffset = *t.contentRangeStart;
    }
    result.bodyOffset = t.bodyOffset;
    // When 500 was asked for but the whole resource came back, the offset is 0 and this is false;
    // the caller must not append that body at 500.
    result.rangeHonoured = head || t.bodyOffset == rangeStart;
    result.bytesReceived = t.received;

    const std::string curlError = errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl.curl_easy_strerror(rc);
    switch (t.stop) {
    case StopReason::Cancelled:
        result.outcome = HttpOutcome::Cancelled;
        result.error = "cancelled";
        return result;
    case StopReason::HandlerStopped:
        result.outcome = HttpOutcome::Cancelled;
        result.error = "stopped by the receiver";
        return result;
    case StopReason::Stalled:
        result.outcome = HttpOutcome::Timeout;
        result.error = fmt::format("no data for {} ms", timeout.count());
        return result;
    case StopReason::BadRange:
        result.outcome = HttpOutcome::ConnectionError;
        result.error = "partial content without a valid Content-Range";
        return result;
    case StopReason::TooLarge:
        result.outcome = HttpOutcome::TooLarge;
        result.error = fmt::format("body larger than {} bytes", maxBytes_);
        return result;
    case StopReason::None:
        break;
    }
    switch (rc) {
    case CURLE_OK:
        break;
    case CURLE_FILESIZE_EXCEEDED:
        result.outcome = HttpOutcome::TooLarge;
        result.error = fmt::format("announced body larger than {} bytes", maxBytes_);
        return result;
    case CURLE_OPERATION_TIMEDOUT:
        result.outcome = HttpOutcome::Timeout;
        result.error = curlError;
        return result;
    case CURLE_HTTP_RETURNED_ERROR:
        result.outcome = HttpOutcome::HttpError;
        result.error = fmt::format("HTTP/1.1 {}", result.code);
        return result;
    case CURLE_PARTIAL_FILE:
        result.outcome = HttpOutcome::Truncated;
        result.error = curlError;
        return result;
    default:
        // The status is dropped here, so a code received before the connection broke does not pass
        // for an answer.
        result.code = 0;
        result.outcome = HttpOutcome::ConnectionError;
        result.error = curlError;
        return result;
    }
    // A HEAD response may announce a length but carries no body, so only GET is compared.
    if (!head && result.contentLength && t.received != *result.contentLength) {
        result.outcome = HttpOutcome::Truncated;
        result.error = fmt::format("body of {} bytes where {} were announced", t.received, *result.contentLength);
        return result;
    }
    result.outcome = HttpOutcome::Success;
    return result;
}

HttpResult HttpClient::Get(const std::string &url, std::int64_t rangeStart, std::chrono::milliseconds timeout,
                           const std::filesystem::path &file) const {
    // Opened by the first chunk, so a request that fails before any body arrives leaves an
    // existing file as it was.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(nullptr, &std::fclose);
    std::string fileError;

    // Positions the file at the body's first byte, dropping what follows it (all of it when the range was ignored).
    auto openAt = [&](std::int64_t offset) {
        std::error_code ec;
        std::int64_t size = 0;
        if (std::filesystem::exists(file, ec)) {
            size = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
        } else {
            std::FILE *created = std::fopen(file.c_str(), "wb");
            if (created == nullptr) {
                fileError = fmt::format("cannot create {}", file.string());
                return false;
            }
            std::fclose(created);
        }
        if (ec) {
            fileError = fmt::format("cannot read the size of {}: {}", file.string(), ec.message());
            return false;
        }
        // Starting past the end would leave a gap. With 800 bytes on disk, an offset of 900 is an
        // error, 500 cuts the file to 500 bytes before appending, and 0 rewrites it all.
        if (offset > size) {
            fileError = fmt::format("the body starts at byte {} but {} holds {}", offset, file.string(), size);
            return false;
        }
        if (offset < size) {
            std::filesystem::resize_file(file, static_cast<std::uintmax_t>(offset), ec);
            if (ec) {
                fileError = fmt::format("cannot shorten {}: {}", file.string(), ec.message());
                return false;
            }
        }
        out.reset(std::fopen(file.c_str(), "ab"));
        if (!out) {
            fileError = fmt::format("cannot open {}", file.string());
            return false;
        }
        return true;
    };

    ChunkHandler write = [&](std::int64_t offset, std::span<const std::uint8_t> bytes) {
        // Only the first chunk's offset is used; later chunks are contiguous and go to the end.
        // Returning false makes Perform report Cancelled, which becomes FileError below.
        if (!out && !openAt(offset)) {
            return false;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size()) {
            fileError = fmt::format("cannot write {}", file.string());
            return false;
        }
        return true;
    };

    HttpResult result = Perform(url, false, rangeStart, timeout, &write);
    if (result.ok() && !out && !openAt(result.bodyOffset)) {
        // An empty body still leaves the file as the resource is.
        result.outcome = HttpOutcome::FileError;
    }
    if (out) {
        // Buffered bytes may fail to reach the file only now, so both results count. release()
        // keeps the unique_ptr from closing the file again, and an earlier error text is kept.
        const bool flushed = std::fflush(out.get()) == 0;
        const bool closed = std::fclose(out.release()) == 0;
        if ((!flushed || !closed) && fileError.empty()) {
            fileError = fmt::format("cannot finish writing {}", file.string());
        }
    }
    if (!fileError.empty()) {
        result.outcome = HttpOutcome::FileError;
        result.error = fileError;
    }
    return result;
}

} // namespace engine
