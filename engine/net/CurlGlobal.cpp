#include "engine/net/CurlGlobal.h"

#include <mutex>

#include "engine/core/Debug.h"

namespace engine {

namespace {
// A server may move a resource, but a chain of moves is a loop or a trap.
constexpr long kMaxRedirects = 3;
} // namespace

void CurlGlobal::Ensure() {
    // Never cleaned up: requests may still be finishing while statics are torn down at exit.
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) {
            Debug::LogErrorf("curl_global_init failed: {}", curl_easy_strerror(rc));
        }
    });
}

CURL *CurlGlobal::NewEasy() {
    Ensure();
    CURL *easy = curl_easy_init();
    if (easy == nullptr) {
        return nullptr;
    }
    // Worker threads must not get SIGALRM from the resolver.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Outside URLs may only reach the web, neither at first nor through a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    return easy;
}

} // namespace engine
