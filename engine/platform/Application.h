// Facts about the running application and the system it runs on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/SystemLanguage.h"
#include "engine/platform/files/Result.h"

namespace engine {

/// One locale the user prefers: "pt_BR" is language "pt", country "BR" (empty when the name has none).
struct PreferredLocale {
    std::string language;
    std::string country;
    bool operator==(const PreferredLocale &) const = default;
};

/// The user's locales, most preferred first, from the environment variables `variable` reads (null when unset):
/// each entry of LANGUAGE's colon-separated list, then the locale of messages, the first non-empty of LC_ALL,
/// LC_MESSAGES and LANG. A ".codeset" or "@modifier" is dropped; empty entries, "C" and "POSIX" give nothing.
std::vector<PreferredLocale> PreferredLocales(const std::function<const char *(const char *)> &variable);

/// The application's identity, build flags and system language, and the URL opener.
class Application {
  public:
    /// The system language: that of the first of the process's PreferredLocales the game knows, else Unknown.
    static SystemLanguage systemLanguage();
    /// Fixes the reported language (tests, --language); nullopt returns to the system's.
    static void SetSystemLanguage(std::optional<SystemLanguage> language);
    /// The application version (a build setting).
    static std::string version();
    /// The application identifier (a build setting).
    static std::string identifier();
    /// The platform's name: "Linux".
    static std::string platformName();
    /// True in development builds (a build option).
    static bool isDevelopmentBuild();
    /// Opens an https URL in the browser (recorded instead while the opener is not live); see UrlOpener.
    static Status OpenURL(std::string_view url);
};

} // namespace engine
