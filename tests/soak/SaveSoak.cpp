// The game's save path in a loop, for scripts/soak-kill: boots as the game does on a data folder, starts the save
// manager (which removes leftovers and reads or creates the save), prints the record it started on, then saves the
// record and the preferences over and over, each time with one more coin, printing each count once it is written.
//   wildshot_save_soak DATA_DIR [SAVES]    (SAVES 0 or missing: until killed)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveManager.h"

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wildshot_save_soak DATA_DIR [SAVES]\n");
        return 2;
    }
    const long saves = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    engine::Platform::SetPersistentDataPath(argv[1]);
    engine::Boot();
    game::RegisterGameTypes();
    // Error lines (an unreadable save, a failed write) go to stderr, where the soak counts them.
    engine::GameObject::Create("SaveManager").AddComponent<game::SaveManager>();
    game::SaveData &record = *game::SaveData::Instance();
    std::printf("start %d %d\n", record.Money(), engine::PlayerPrefs::GetInt("soak", record.Money()));
    std::fflush(stdout);
    for (long i = 0; saves == 0 || i < saves; ++i) {
        const int next = record.Money() + 1;
        record.Money(next);
        game::SaveManager::Save();
        engine::PlayerPrefs::SetInt("soak", next);
        if (!engine::PlayerPrefs::Save())
            return 1;
        std::printf("saved %d\n", next);
        std::fflush(stdout);
    }
    return 0;
}
