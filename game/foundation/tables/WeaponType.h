// The four kinds of weapon, parsed from the weapon table's type text.
#pragma once

#include <optional>
#include <string_view>

namespace game {

/// Kind of weapon; the table's `Type` text is the member's name.
enum class WeaponType { Pistol = 0, ShotGun = 1, SMG = 2, SR = 3 };

/// The member named by `text` exactly, or a member's number; none for anything else.
std::optional<WeaponType> ParseWeaponType(std::string_view text);
/// The member's name.
const char *WeaponTypeName(WeaponType type);

} // namespace game
