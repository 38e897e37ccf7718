/*
 * Runs HTTP requests on one shared curl multi handle without blocking the caller. Get and Post
 * only fill an Impl; Send builds a curl handle from it and adds that to the multi handle, and
 * PumpAll moves the transfers on and passes finished ones to Finish. Finish and Fail both release
 * the curl handle and set the state that the getters read. Headers and the timeout must be set
 * before Send, because Start hands them to curl once. The pump mutex guards the multi handle and
 * the running count.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/net/CurlGlobal.h"

namespace engine {

namespace {

constexpr long kFirstErrorStatus = 400;

/// The one multi handle every request shares; the lock only matters when a request dies on another thread.
struct Pump {
    std::mutex mutex;
    CURLM *multi = nullptr;
    // Start adds one after a successful add and Detach takes one off, so 0 lets PumpAll return
    // before it touches curl.
    std::size_t running = 0;

    static Pump &Get() {
        // Deliberately leaked: requests held in statics may be destroyed after any other static.
        // The multi handle comes with the first request that starts, so that a program making none never opens curl.
        static Pump *pump = new Pump;
        return *pump;
    }
};

bool SameHeaderName(const std::string &a, const std::string &b) {
    // The four-iterator form compares lengths too, so "Accept" does not match "Accept-Encoding".
    // The unsigned char parameters matter because std::tolower is undefined for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

/// libcurl's functions; only called once a request has started, so the library is open.
const CurlLibrary &Curl() { return CurlGlobal::Ensure(); }

bool HasLineBreak(const std::string &s) { return s.find_first_of("\r\n") != std::string::npos; }

} // namespace

// State of one request, kept on the heap so that moving a WebRequest leaves it at the same
// address. Curl holds pointers to this object, its error buffer and its body during the transfer,
// so none of them may move before Detach.
struct WebRequest::Impl {
    std::string url;
    bool post = false;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int timeoutSeconds = 0;
    std::size_t maxBytes = 0;
    bool tooLarge = false;

    CURL *easy = nullptr;
    curl_slist *headerList = nullptr;
    bool sent = false;
    bool attached = false;
    bool done = false;
    WebRequestResult result = WebRequestResult::InProgress;
    long code = 0;
    std::string response;
    std::string error;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Impl() {
        // A running transfer must leave the multi handle before this memory goes, or curl would
        // write into a destroyed object. A request that was never sent gives Detach nothing to
        // release.
        std::lock_guard lock(Pump::Get().mutex);
        Detach();
    }

    static size_t OnWrite(char *data, size_t size, size_t count, void *user) {
        auto *self = static_cast<Impl *>(user);
        const size_t bytes = size * count;
        // Returning fewer bytes than offered makes curl end the transfer. With maxBytes 10 and 8
        // bytes stored, a chunk of 3 gives 11 > 10 and is dropped whole, while a chunk of 2 still
        // fits.
        if (self->maxBytes > 0 && self->response.size() + bytes > self->maxBytes) {
            self->tooLarge = true;
            return 0;
        }
        self->response.append(data, bytes);
        return bytes;
    }

    /// Releases the curl side of the request; the caller holds the pump lock.
    void Detach() {
        // The handle is removed from the multi handle before its cleanup, as curl requires.
        // Clearing the pointers lets a second call do nothing, as when ~Impl runs after Finish.
        if (easy != nullptr) {
            if (attached) {
                Pump &pump = Pump::Get();
                Curl().curl_multi_remove_handle(pump.multi, easy);
                --pump.running;
                attached = false;
            }
            Curl().curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (headerList != nullptr) {
            // Curl does not copy the header list, so it is freed only after the handle that used
            // it.
            Curl().curl_slist_free_all(headerList);
            headerList = nullptr;
        }
    }

    /// Ends the request as a connection error; the caller holds the pump lock.
    void Fail(std::string reason) {
        Detach();
        done = true;
        result = WebRequestResult::ConnectionError;
        code = 0;
        error = std::move(reason);
    }

    /// Records the outcome of a finished transfer; the caller holds the pump lock.
    void Finish(CURLcode rc) {
        // Size is tested first, since a body stopped by OnWrite arrives here as a plain write
        // error. CURLE_FILESIZE_EXCEEDED is curl's own refusal.
        if (tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            Fail(fmt::format("response larger than {} bytes", maxBytes));
            return;
        }
        if (rc != CURLE_OK) {
            Fail(errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(Curl().curl_easy_strerror(rc)));
            return;
        }
        // Must be read before Detach frees the handle.
        Curl().curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        Detach();
        done = true;
        if (code >= kFirstErrorStatus) {
            result = WebRequestResult::ProtocolError;
            error = fmt::format("HTTP/1.1 {}", code);
        } else {
            result = WebRequestResult::Success;
        }
    }

    /// Builds the easy handle and hands it to the multi handle; the caller holds the pump lock.
    void Start() {
        const CurlLibrary &curl = CurlGlobal::Ensure();
        if (!curl.error.empty()) {
            Fail(curl.error);
            return;
        }
        Pump &pump = Pump::Get();
        if (pump.multi == nullptr) {
            pump.multi = curl.curl_multi_init();
        }
        easy = CurlGlobal::NewEasy();
        if (easy == nullptr || pump.multi == nullptr) {
            Fail("could not create a transfer");
            return;
        }
        Curl().curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        Curl().curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        Curl().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        Curl().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
        Curl().curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        if (timeoutSeconds > 0) {
            Curl().curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
        }
        if (maxBytes > 0) {
            // Lets curl refuse a response whose announced length is above the cap; OnWrite catches
            // a body that passes it unannounced.
            Curl().curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        }
        if (post) {
            Curl().curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // Curl reads the body from this memory without copying it; the explicit size allows
            // zero bytes inside it.
            Curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
            Curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
        // No "Expect: 100-continue" round trip before a body.
        headerList = Curl().curl_slist_append(headerList, "Expect:");
        for (const auto &[name, value] : headers) {
            headerList = Curl().curl_slist_append(headerList, (name + ": " + value).c_str());
        }
        Curl().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        // On failure `attached` is still false, so Fail frees the handle without removing it or
        // lowering the count.
        if (Curl().curl_multi_add_handle(pump.multi, easy) != CURLM_OK) {
            Fail("could not start the transfer");
            return;
        }
        attached = true;
        ++pump.running;
    }
};

WebRequest::WebRequest(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebRequest::WebRequest(WebRequest &&) noexcept = default;
WebRequest &WebRequest::operator=(WebRequest &&) noexcept = default;
WebRequest::~WebRequest() = default;

WebRequest WebRequest::Get(std::string url) {
    auto impl = std::make_unique<Impl>();
    impl->url = std::move(url);
    return WebRequest(std::move(impl));
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    WebRequest request = Get(std::move(url));
    request.impl_->post = true;
    request.impl_->body = std::move(body);
    request.SetRequestHeader("Content-Type", contentType);
    return request;
}

void WebRequest::SetRequestHeader(const std::string &name, const std::string &value) {
    // A line break would end the header line early and turn the rest into another header; a colon
    // would move the end of the name.
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
        Debug::LogErrorf("WebRequest: refused request header \"{}\" for {}", name, impl_->url);
        return;
    }
    auto &headers = impl_->headers;
    auto it =
        std::find_if(headers.begin(), headers.end(), [&](const auto &h) { return SameHeaderName(h.first, name); });
    if (it != headers.end()) {
        it->second = value;
    } else {
        headers.emplace_back(name, value);
    }
}

void WebRequest::SetTimeout(int seconds) { impl_->timeoutSeconds = std::max(0, seconds); }

void WebRequest::SetMaxResponseBytes(std::size_t bytes) { impl_->maxBytes = bytes; }

void WebRequest::Send() {
    if (impl_->sent) {
        return;
    }
    // Set before Start, so a request that fails to start still counts as sent and is not tried
    // again.
    impl_->sent = true;
    std::lock_guard lock(Pump::Get().mutex);
    impl_->Start();
}

void WebRequest::Abort() {
    if (!impl_->sent || impl_->done) {
        return;
    }
    std::lock_guard lock(Pump::Get().mutex);
    impl_->Fail("Request aborted");
}

bool WebRequest::isDone() const { return impl_->done; }
WebRequestResult WebRequest::result() const { return impl_->result; }
long WebRequest::responseCode() const { return impl_->done ? impl_->code : 0; }
const std::string &WebRequest::text() const { return impl_->response; }
std::span<const std::uint8_t> WebRequest::data() const {
    return {reinterpret_cast<const std::uint8_t *>(impl_->response.data()), impl_->response.size()};
}
const std::string &WebRequest::error() const { return impl_->error; }
const std::string &WebRequest::url() const { return impl_->url; }

void WebRequest::PumpAll() {
    Pump &pump = Pump::Get();
    // Held for the whole step, including the OnWrite calls made from curl_multi_perform. The mutex
    // is not recursive, so nothing called from here may lock it again.
    std::lock_guard lock(pump.mutex);
    if (pump.running == 0) {
        return;
    }
    int stillRunning = 0;
    Curl().curl_multi_perform(pump.multi, &stillRunning);
    int queued = 0;
    while (CURLMsg *msg = Curl().curl_multi_info_read(pump.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        Impl *impl = nullptr;
        Curl().curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &impl);
        // Copied out first, because Finish removes the handle and the message is not valid after
        // that.
        CURLcode rc = msg->data.result;
        if (impl != nullptr) {
            impl->Finish(rc);
        }
    }
}

std::size_t WebRequest::RunningCount() {
    Pump &pump = Pump::Get();
    std::lock_guard lock(pump.mutex);
    return pump.running;
}

} // namespace engine
