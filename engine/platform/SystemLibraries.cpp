#include "engine/platform/SystemLibraries.h"

#include <array>
#include <string_view>

#include <dlfcn.h>
#include <link.h>

#ifndef __has_feature
#define __has_feature(x) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
#include "engine/LsanSuppressions.h"

// The leak checker reads these before LSAN_OPTIONS: a sanitized program run by hand (in a window) passes over the
// system libraries' memory as scripts/test does.
extern "C" const char *__lsan_default_suppressions() { return engine::kLsanSuppressions; }
#endif

namespace engine {

void KeepSystemLibrariesLoaded() {
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
    // The driver is unloaded at exit before the leak check runs, which then cannot tell whose memory it was.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            static constexpr std::array<std::string_view, 8> kSystem = {"mesa",    "_dri.so", "gallium", "libdbus-1",
                                                                        "libLLVM", "libGLX",  "libEGL",  "libglapi"};
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view part : kSystem) {
                if (!name.empty() && name.find(part) != std::string_view::npos) {
                    // A reference that is never dropped; RTLD_NOLOAD loads nothing new.
                    (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
#endif
}

} // namespace engine
