// One fuzz target per reader of the game's files. Each target source defines its entry with WILDSHOT_FUZZ_TARGET:
// built alone with WILDSHOT_FUZZ_MAIN it is a libFuzzer program (scripts/fuzz); built together without it, the
// ordinary test build replays every input kept under fuzz/regressions/<target>/ through the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using TargetFn = int (*)(const std::uint8_t *data, std::size_t size);

struct Target {
    const char *name;
    TargetFn run;
};

/// Every target linked into this program.
std::vector<Target> &Targets();

struct Registrar {
    Registrar(const char *name, TargetFn run) { Targets().push_back({name, run}); }
};

/// Boots the engine and the game types once, headless with the null renderer and the log silenced, on the shipped
/// content; the persistent data folder is a folder of this process under the temporary folder.
void BootOnce();
/// A scratch folder of this process (created on first use).
const std::filesystem::path &ScratchDir();
/// The input as text.
inline std::string_view Text(const std::uint8_t *data, std::size_t size) {
    return {reinterpret_cast<const char *>(data), size};
}
/// Writes the bytes to the file, replacing it.
void WriteFile(const std::filesystem::path &file, std::string_view bytes);

} // namespace fuzz

#ifdef WILDSHOT_FUZZ_MAIN
#define WILDSHOT_FUZZ_ENTRY(fn)                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) { return fn(data, size); }
#else
#define WILDSHOT_FUZZ_ENTRY(fn)
#endif

#define WILDSHOT_FUZZ_TARGET(name)                                                                                     \
    static int Fuzz_##name(const std::uint8_t *, std::size_t);                                                         \
    static const fuzz::Registrar fuzzRegistrar_##name(#name, Fuzz_##name);                                             \
    WILDSHOT_FUZZ_ENTRY(Fuzz_##name)                                                                                   \
    static int Fuzz_##name(const std::uint8_t *data, std::size_t size)
