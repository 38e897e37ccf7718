// The preferences file, read as the store reads it at first use, then written back and read again.
#include <filesystem>

#include "engine/platform/files/PlayerPrefs.h"
#include "fuzz/FuzzTarget.h"

WILDSHOT_FUZZ_TARGET(prefs) {
    fuzz::BootOnce();
    const auto dir = fuzz::ScratchDir() / "prefs";
    std::filesystem::remove_all(dir); // set-aside copies of earlier inputs
    std::filesystem::create_directories(dir);
    const auto file = dir / engine::PlayerPrefs::kFileName;
    fuzz::WriteFile(file, fuzz::Text(data, size));
    engine::PlayerPrefs::UseFile(file);
    (void)engine::PlayerPrefs::GetInt("a");
    (void)engine::PlayerPrefs::GetFloat("a");
    (void)engine::PlayerPrefs::GetString("a");
    engine::PlayerPrefs::SetInt("fuzz", 1);
    (void)engine::PlayerPrefs::Save();
    engine::PlayerPrefs::UseFile(file);
    if (engine::PlayerPrefs::GetInt("fuzz") != 1)
        __builtin_trap(); // what the store wrote it must read back
    engine::PlayerPrefs::UseFile({});
    return 0;
}
