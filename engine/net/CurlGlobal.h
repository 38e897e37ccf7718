// One-time process-wide libcurl set-up and the options every transfer shares.
#pragma once

#include <string>

#include <curl/curl.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

/// The libcurl functions the requests call, each with the library that has it.
#define WILDSHOT_CURL_FUNCTIONS(X)                                                                                     \
    X(curl, curl_global_init)                                                                                          \
    X(curl, curl_easy_strerror)                                                                                        \
    X(curl, curl_easy_init)                                                                                            \
    X(curl, curl_easy_setopt)                                                                                          \
    X(curl, curl_easy_getinfo)                                                                                         \
    X(curl, curl_easy_perform)                                                                                         \
    X(curl, curl_easy_cleanup)                                                                                         \
    X(curl, curl_multi_init)                                                                                           \
    X(curl, curl_multi_add_handle)                                                                                     \
    X(curl, curl_multi_remove_handle)                                                                                  \
    X(curl, curl_multi_perform)                                                                                        \
    X(curl, curl_multi_info_read)                                                                                      \
    X(curl, curl_slist_append)                                                                                         \
    X(curl, curl_slist_free_all)

/// libcurl, opened at the first request rather than with the program: it and what it pulls in are a third of the
/// shared libraries a start would load, for requests that come later if at all.
struct CurlLibrary {
    WILDSHOT_CURL_FUNCTIONS(WILDSHOT_LIBRARY_SLOT)
    std::string error; // why no request can be made; empty when they can
};

/// Initialises libcurl once per process and hands out easy handles with the shared safe options.
class CurlGlobal {
  public:
    /// Opens libcurl and runs curl_global_init the first time it is called; later calls return at once. Safe from
    /// any thread. When the library cannot be opened or set up that is logged once, and `error` says why; the
    /// functions must then not be called.
    static const CurlLibrary &Ensure();
    /// A new easy handle (http/https only, at most 3 redirects followed, TLS
    /// verified, no signals); null when curl fails or is missing.
    static CURL *NewEasy();
};

} // namespace engine
