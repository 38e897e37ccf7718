// Small list helpers.
#pragma once
#include <vector>

namespace game {

/// Static helpers over lists of flags.
class Utils {
  public:
    /// True when no entry is false (an empty list gives true).
    static bool BoolListAllTrue(const std::vector<bool> &list);
    /// The number of true entries.
    static int BoolListTrueCount(const std::vector<bool> &list);
};

} // namespace game
