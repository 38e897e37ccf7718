// The game tables: the first byte picks the table the rest replaces (the others stay the shipped ones); a table
// that loads is then used as the game uses it (level generation, lookups).
#include <fstream>
#include <sstream>

#include "fuzz/FuzzTarget.h"
#include "game/foundation/tables/DataManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/foundation/tables/TrophyData.h"

namespace {

std::string Shipped(const char *name) {
    std::ifstream in(std::string(WILDSHOT_CONTENT_DIR) + "/Datas/" + name + ".csv", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

WILDSHOT_FUZZ_TARGET(tables) {
    fuzz::BootOnce();
    static const std::string enemies = Shipped("EnemyData"), levels = Shipped("ScendData"),
                             weapons = Shipped("WeaponData");
    if (size < 2)
        return 0;
    const std::string text(fuzz::Text(data + 2, size - 2));
    const int which = data[0] % 4;
    if (which == 3) {
        try {
            auto table = game::DataManager::ParseTable(text, "TrophyData");
            (void)game::DataManager::FillRows<game::TrophyData>(table, "TrophyData");
        } catch (const game::TableError &) {
        }
        return 0;
    }
    game::MyData::ResetForTests();
    try {
        game::MyData::LoadFromTexts(which == 0 ? text : enemies, which == 1 ? text : levels,
                                    which == 2 ? text : weapons);
    } catch (const game::TableError &) {
        return 0;
    }
    (void)game::MyData::EnemyMaxID();
    (void)game::MyData::GetMyWeaponDataByID(data[1]);
    try {
        // Past the table's end the levels are generated from the ones thirty before.
        (void)game::MyData::GetSceneDataByID(1 + data[1] * 4);
    } catch (const std::exception &) {
    }
    return 0;
}
