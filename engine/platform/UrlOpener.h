// Opens web pages in the user's browser, for https addresses that pass a strict check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/files/Result.h"

namespace engine {

/// Validates and opens https URLs through SDL (no shell); records them instead while not live (headless, tests).
class UrlOpener {
  public:
    /// Checks scheme (https), host (a DNS name, optional port), and that the rest is percent-encoded ASCII.
    static Status Validate(std::string_view url);
    /// Validates, records and (when live) opens the URL; a refused URL is logged and not recorded.
    static Status Open(std::string_view url);
    /// Live mode really opens URLs; off by default so headless runs and tests never start a browser.
    static void SetLive(bool live);
    /// True in live mode.
    static bool IsLive();
    /// Every URL accepted by Open, in order.
    static std::vector<std::string> OpenedUrls();
    /// Forgets the recorded URLs.
    static void ClearOpenedUrls();
};

} // namespace engine
