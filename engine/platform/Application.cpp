/*
 * Answers questions about the application from build settings and works out the system language. A
 * language fixed through SetSystemLanguage wins; otherwise the environment's locales are tried in
 * order of preference until one maps to a known language. The environment is read again on each
 * such call, so nothing is cached.
 */
#include "engine/platform/Application.h"

#include <atomic>
#include <cstdlib>

#include "engine/BuildSettings.h"
#include "engine/platform/UrlOpener.h"

namespace engine {
namespace {

constexpr int kNoOverride = -1;
std::atomic<int> g_language{kNoOverride};

// Adds the locale `name` names ("pt_BR.UTF-8@euro" is "pt", "BR") unless it names none.
void AddLocale(std::string_view name, std::vector<PreferredLocale> &out) {
    // The suffix goes first so that "C.UTF-8" is recognised as "C" and dropped. Without a suffix,
    // find_first_of gives npos and the whole name stays.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return;
    const size_t underscore = name.find('_');
    PreferredLocale locale{std::string(name.substr(0, underscore)), {}};
    if (underscore != std::string_view::npos)
        locale.country = std::string(name.substr(underscore + 1));
    // A name such as "_BR" has a country but no language and is left out.
    if (!locale.language.empty())
        out.push_back(std::move(locale));
}

} // namespace

std::vector<PreferredLocale> PreferredLocales(const std::function<const char *(const char *)> &variable) {
    std::vector<PreferredLocale> out;
    if (const char *list = variable("LANGUAGE")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            AddLocale(rest.substr(0, colon), out);
            // "pt_BR::en" gives pt with BR, then an empty entry that AddLocale skips, then en.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // The first one set decides, as for the C library: LC_ALL=C means no language even with LANG set.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, and the next name is tried.
        if (const char *value = variable(name); value && *value) {
            AddLocale(value, out);
            break;
        }
    }
    return out;
}

SystemLanguage Application::systemLanguage() {
    // The atomic is loaded once, so the value tested is the one returned even if another thread
    // changes it meanwhile.
    if (int fixed = g_language.load(); fixed != kNoOverride)
        return static_cast<SystemLanguage>(fixed);
    for (const PreferredLocale &locale : PreferredLocales([](const char *name) { return std::getenv(name); })) {
        const SystemLanguage language =
            SystemLanguageFromLocale(locale.country.empty() ? locale.language : locale.language + "_" + locale.country);
        if (language != SystemLanguage::Unknown)
            return language;
    }
    return SystemLanguage::Unknown;
}

void Application::SetSystemLanguage(std::optional<SystemLanguage> language) {
    g_language = language ? static_cast<int>(*language) : kNoOverride;
}

std::string Application::version() { return build::kAppVersion; }

std::string Application::identifier() { return build::kAppId; }

std::string Application::platformName() { return "Linux"; }

bool Application::isDevelopmentBuild() { return build::kDevelopmentBuild; }

Status Application::OpenURL(std::string_view url) { return UrlOpener::Open(url); }

} // namespace engine
