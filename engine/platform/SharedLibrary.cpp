/*
 * Opens shared libraries with dlopen and looks their functions up with dlsym, keeping the first
 * failure as text. Load ties the steps together: it opens the library, lets the caller's callback
 * fill its pointers, then logs and returns the reason. Opening first passes the name through a
 * mutex-guarded table of test substitutes.
 */
#include "engine/platform/SharedLibrary.h"

#include <map>
#include <mutex>

#include <dlfcn.h>

#include "engine/core/Debug.h"

namespace engine {

namespace {

struct Substitutes {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> names;

    // Built on first call, so it is ready even for code that runs during static initialization.
    static Substitutes &Get() {
        static Substitutes substitutes;
        return substitutes;
    }
};

std::string NameToOpen(std::string_view soname) {
    Substitutes &s = Substitutes::Get();
    std::lock_guard lock(s.mutex);
    auto it = s.names.find(soname);
    return it != s.names.end() ? it->second : std::string(soname);
}

} // namespace

void SharedLibrary::SubstituteForTests(std::string_view soname, std::string standIn) {
    Substitutes &s = Substitutes::Get();
    std::lock_guard lock(s.mutex);
    s.names.insert_or_assign(std::string(soname), std::move(standIn));
}

SharedLibrary::SharedLibrary(std::string_view soname) : soname_(NameToOpen(soname)) {
    // Local binding: the library's names stay out of the program's own, so nothing else binds to them by chance.
    handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // dlerror's text belongs to the C library, so it is copied into `error_` at once.
        const char *why = ::dlerror();
        error_ = why != nullptr ? why : "cannot open " + soname_;
    }
}

std::string SharedLibrary::Load(std::string_view soname, std::string_view what,
                                const std::function<void(SharedLibrary &)> &bind) {
    SharedLibrary library(soname);
    // Runs even after a failed open: Find then gives null, so the slots Bind fills are null rather
    // than stale.
    bind(library);
    if (!library.error().empty()) {
        Debug::LogErrorf("{}: {}", what, library.error());
    }
    return library.error();
}

void *SharedLibrary::Find(const char *name) {
    if (handle_ == nullptr) {
        return nullptr;
    }
    void *symbol = ::dlsym(handle_, name);
    // A later missing function does not overwrite the first reason.
    if (symbol == nullptr && error_.empty()) {
        error_ = soname_ + " has no " + name;
    }
    return symbol;
}

} // namespace engine
