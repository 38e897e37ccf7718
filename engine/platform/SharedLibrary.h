// A system library opened when a feature first needs it rather than linked into the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// One shared library opened by its soname (the major version the program was built against) and its functions
/// looked up by name. A library that is missing, or lacks a function, leaves a readable reason in `error()`; the
/// feature that needed it reports that as its own failure. The library stays loaded until the process ends, since
/// its functions may still run from statics torn down at exit.
///
/// Users list the functions once in an X-macro of `X(library, function)` entries and expand it twice: with
/// WILDSHOT_LIBRARY_SLOT inside the struct that holds the pointers, and with WILDSHOT_LIBRARY_BIND where a
/// SharedLibrary named by the entry's first field is in scope (a Load callback taking it by that name).
class SharedLibrary {
  public:
    /// Opens `soname`, or the name put in its place by SubstituteForTests.
    explicit SharedLibrary(std::string_view soname);
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    /// Empty while the library and every function asked for so far were found; else the first reason.
    const std::string &error() const { return error_; }

    /// Looks `name` up; null, with the reason in `error()`, when the library is not open or has no such function.
    void *Find(const char *name);

    /// Sets `*slot` to the function `name` (null when missing, see Find).
    template <class Function> void Bind(const char *name, Function **slot) {
        *slot = reinterpret_cast<Function *>(Find(name));
    }

    /// Opens `soname` and lets `bind` look its functions up. Returns why the library cannot be used, empty when it
    /// can; a reason is also logged once as an error, after `what` (the feature that goes without it).
    static std::string Load(std::string_view soname, std::string_view what,
                            const std::function<void(SharedLibrary &)> &bind);

    /// For tests: later opens of `soname` open `standIn` instead (say a name no system has, to play a machine
    /// without the library). Must come before the first use of the feature that opens it.
    static void SubstituteForTests(std::string_view soname, std::string standIn);

  private:
    std::string soname_;
    void *handle_ = nullptr;
    std::string error_;
};

} // namespace engine

/// The pointer to the function `name`, typed from its declaration in the library's header.
#define WILDSHOT_LIBRARY_SLOT(library, name) decltype(&::name) name = nullptr;
/// Looks the function `name` up in the SharedLibrary `library`, into the slot of the same name in scope.
#define WILDSHOT_LIBRARY_BIND(library, name) library.Bind(#name, &name);
