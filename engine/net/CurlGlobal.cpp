#include "engine/net/CurlGlobal.h"

#include "engine/core/Debug.h"

namespace engine {

namespace {
// A server may move a resource, but a chain of moves is a loop or a trap.
constexpr long kMaxRedirects = 3;

struct LoadedCurl : CurlLibrary {
    LoadedCurl() {
        constexpr const char *kUnavailable = "WebRequest: web requests are unavailable";
        error = SharedLibrary::Load(WILDSHOT_CURL_SONAME, kUnavailable,
                                    [this](SharedLibrary &curl) { WILDSHOT_CURL_FUNCTIONS(WILDSHOT_LIBRARY_BIND) });
        if (!error.empty()) {
            return;
        }
        const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            error = std::string("curl_global_init failed: ") + curl_easy_strerror(rc);
            Debug::LogErrorf("{}: {}", kUnavailable, error);
        }
    }
};
} // namespace

const CurlLibrary &CurlGlobal::Ensure() {
    // Never cleaned up: requests may still be finishing while statics are torn down at exit.
    static const LoadedCurl *curl = new LoadedCurl;
    return *curl;
}

CURL *CurlGlobal::NewEasy() {
    const CurlLibrary &curl = Ensure();
    if (!curl.error.empty()) {
        return nullptr;
    }
    CURL *easy = curl.curl_easy_init();
    if (easy == nullptr) {
        return nullptr;
    }
    // Worker threads must not get SIGALRM from the resolver.
    curl.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Outside URLs may only reach the web, neither at first nor through a redirect.
    curl.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    return easy;
}

} // namespace engine
