// The save file as the game reads it: plain JSON or the Base64 of its cipher, then the record.
#include "fuzz/FuzzTarget.h"
#include "game/foundation/save/IOHelper.h"

WILDSHOT_FUZZ_TARGET(save) {
    fuzz::BootOnce();
    auto read = game::IOHelper::FromText(std::string(fuzz::Text(data, size)), "Save");
    if (read && read.Value()) {
        // A record that reads must write and read back.
        auto again = game::SaveData::FromJson(read.Value()->ToJson());
        if (!again)
            __builtin_trap();
    }
    return 0;
}
