// A row of the animal table as the header-keyed reader sees it (loaded, not read).
#pragma once
#include "game/foundation/tables/DataModel.h"
#include <string>

namespace game {

/// One animal.
class EnemyData : public DataRow<EnemyData> {
  public:
    int EnemyID = 0, ATK = 0;
    std::string Name, Des;
    int FleepRatio = 0, Hp = 0, AtkRatio = 0;

    /// Properties in declaration order.
    template <class F> void Fields(F &f) {
        f("EnemyID", EnemyID);
        f("ATK", ATK);
        f("Name", Name);
        f("Des", Des);
        f("FleepRatio", FleepRatio);
        f("Hp", Hp);
        f("AtkRatio", AtkRatio);
    }
};

} // namespace game
