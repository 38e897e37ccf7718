// The plain record: its JSON members, ranges and the dictionary views built on its paired lists.
#include "fuzz/FuzzTarget.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"

WILDSHOT_FUZZ_TARGET(record) {
    fuzz::BootOnce();
    auto record = game::SaveData::FromJson(std::string(fuzz::Text(data, size)));
    if (!record)
        return 0;
    game::SaveData::SetInstance(std::move(*record));
    game::SaveData2::ResetForTests();
    (void)game::SaveData2::Instance().List_LevelStarCount();
    (void)game::SaveData2::Instance().List_TrophyGet();
    (void)game::SaveData2::Instance().Trophytime();
    if (!game::SaveData::FromJson(game::SaveData::Instance()->ToJson()))
        __builtin_trap();
    return 0;
}
