// A row of the trophy table.
#pragma once
#include "game/foundation/tables/DataModel.h"

namespace game {

/// One trophy: its id (the level's TrophyLevel), how long it takes, what it pays and its fish.
class TrophyData : public DataRow<TrophyData> {
  public:
    int Id = 0, Time = 0, Money = 0, FishId = 0;

    /// Properties in declaration order.
    template <class F> void Fields(F &f) {
        f("Id", Id);
        f("Time", Time);
        f("Money", Money);
        f("FishId", FishId);
    }
};

} // namespace game
