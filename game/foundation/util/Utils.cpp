/*
 * Reduces a list of flags to one answer in a single pass, without changing the list.
 */
#include "game/foundation/util/Utils.h"

#include <algorithm>

namespace game {

bool Utils::BoolListAllTrue(const std::vector<bool> &list) {
    return std::all_of(list.begin(), list.end(), [](bool b) { return b; });
}

int Utils::BoolListTrueCount(const std::vector<bool> &list) {
    return static_cast<int>(std::count(list.begin(), list.end(), true));
}

} // namespace game
