// A row of the weapon table as the header-keyed reader sees it.
#pragma once
#include "game/foundation/tables/DataModel.h"
#include "game/foundation/tables/WeaponType.h"
#include <string>

namespace game {

/// One weapon of the shop.
class WeaponData : public DataRow<WeaponData> {
  public:
    int Id = 0;
    std::string Name;
    int Bullet = 0, Power = 0, Money = 0;
    WeaponType Type = WeaponType::Pistol;

    /// Properties in declaration order.
    template <class F> void Fields(F &f) {
        f("Id", Id);
        f("Name", Name);
        f("Bullet", Bullet);
        f("Power", Power);
        f("Money", Money);
        f("Type", Type);
    }
};

} // namespace game
