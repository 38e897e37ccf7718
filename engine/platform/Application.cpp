#include "engine/platform/Application.h"

#include <atomic>
#include <cstdlib>

#include <SDL.h>

#include "engine/BuildSettings.h"
#include "engine/platform/UrlOpener.h"

namespace engine {
namespace {

constexpr int kNoOverride = -1;
std::atomic<int> g_language{kNoOverride};

SystemLanguage FromEnvironment() {
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char *value = std::getenv(name); value && *value)
            return SystemLanguageFromLocale(value);
    return SystemLanguage::Unknown;
}

} // namespace

SystemLanguage Application::systemLanguage() {
    if (int fixed = g_language.load(); fixed != kNoOverride)
        return static_cast<SystemLanguage>(fixed);
    // SDL answers without a window or SDL_Init.
    if (SDL_Locale *locales = SDL_GetPreferredLocales()) {
        SystemLanguage language = SystemLanguage::Unknown;
        if (locales[0].language) {
            std::string name = locales[0].language;
            if (locales[0].country)
                name += std::string("_") + locales[0].country;
            language = SystemLanguageFromLocale(name);
        }
        SDL_free(locales);
        if (language != SystemLanguage::Unknown)
            return language;
    }
    return FromEnvironment();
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
