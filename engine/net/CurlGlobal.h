// One-time process-wide libcurl set-up and the options every transfer shares.
#pragma once

#include <curl/curl.h>

namespace engine {

/// Initialises libcurl once per process and hands out easy handles with the shared safe options.
class CurlGlobal {
  public:
    /// Runs curl_global_init the first time it is called; later calls return at once. Safe from any thread.
    static void Ensure();
    /// A new easy handle (http/https only, at most 3 redirects followed, TLS
    /// verified, no signals); null when curl fails.
    static CURL *NewEasy();
};

} // namespace engine
