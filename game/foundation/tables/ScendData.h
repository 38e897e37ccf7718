// A row of the level table as the header-keyed reader sees it (loaded, not read).
#pragma once
#include "game/foundation/tables/DataModel.h"

namespace game {

/// One level's scene values.
class ScendData : public DataRow<ScendData> {
  public:
    int SceneID = 0, ATKMax = 0, Count = 0, AKRatio = 0;
    float Dir = 0;
    int Nanguabazi = 0, Qiqiu = 0, Yazi = 0, Kuaiting = 0;
    float Xiaoniao = 0;

    /// Properties in declaration order.
    template <class F> void Fields(F &f) {
        f("SceneID", SceneID);
        f("ATKMax", ATKMax);
        f("Count", Count);
        f("AKRatio", AKRatio);
        f("Dir", Dir);
        f("Nanguabazi", Nanguabazi);
        f("Qiqiu", Qiqiu);
        f("Yazi", Yazi);
        f("Kuaiting", Kuaiting);
        f("Xiaoniao", Xiaoniao);
    }
};

} // namespace game
