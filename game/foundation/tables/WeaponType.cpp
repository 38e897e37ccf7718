/*
 * Maps weapon kinds to their names and back through one array indexed by the enum's value, so
 * kNames must keep the enum's order.
 */
#include "game/foundation/tables/WeaponType.h"

#include <array>

#include "game/foundation/tables/TableText.h"

namespace game {
namespace {
constexpr std::array<const char *, 4> kNames = {"Pistol", "ShotGun", "SMG", "SR"};
}

std::optional<WeaponType> ParseWeaponType(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i])
            return static_cast<WeaponType>(i);
    // ParseInt trims blanks, so " 2 " gives SMG while " SMG" gives none.
    if (auto n = TableText::ParseInt(text); n && *n >= 0 && *n < static_cast<int>(kNames.size()))
        return static_cast<WeaponType>(*n);
    return std::nullopt;
}

const char *WeaponTypeName(WeaponType type) {
    auto i = static_cast<size_t>(type);
    return i < kNames.size() ? kNames[i] : "";
}

} // namespace game
