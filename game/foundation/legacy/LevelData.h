// A row type of an older level format; never loaded.
#pragma once
#include "game/foundation/tables/DataModel.h"

namespace game {

/// One level of the older format.
class LevelData : public DataRow<LevelData> {
  public:
    int Id = 0, Difficult = 0, LineMax = 0, LineMin = 0, Scene = 0, BulletCount = 0, TrophyLevel = 0, PointIndex = 0;

    /// Properties in declaration order.
    template <class F> void Fields(F &f) {
        f("Id", Id);
        f("Difficult", Difficult);
        f("LineMax", LineMax);
        f("LineMin", LineMin);
        f("Scene", Scene);
        f("BulletCount", BulletCount);
        f("TrophyLevel", TrophyLevel);
        f("PointIndex", PointIndex);
    }
};

} // namespace game
