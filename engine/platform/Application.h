// Facts about the running application and the system it runs on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/SystemLanguage.h"
#include "engine/platform/files/Result.h"

namespace engine {

/// The application's identity, build flags and system language, and the URL opener.
class Application {
  public:
    /// The system language: the first preferred locale SDL reports, else LC_ALL, LC_MESSAGES, LANG.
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
