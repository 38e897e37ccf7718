/*
 * Replays the real time since the last tick in fixed steps, first draining oxygen and then, within
 * the same call if the tank runs empty, killing fish for the hours spent without it.
 */
#include "game/menu/AquariumClock.h"

#include <algorithm>

#include "game/foundation/save/SaveData.h"

namespace game::menu {

void AquariumTick(SaveData &save, const DateTime &now, bool hasShownFish, const std::function<bool()> &killNext) {
    if (!save.lasttimeend) {
        while (now.SecondsSince(save.lastchange) > kOxygenStepSeconds) {
            save.lastchange = save.lastchange.AddSeconds(kOxygenStepSeconds);
            save.nowOxygen -= 1;
            if (save.nowOxygen <= 0) {
                save.nowOxygen = 0;
                // The death clock starts at the step that used the last unit, not at now, so hours
                // already spent empty count.
                save.lastendtimedate = save.lastchange;
                save.lasttimeend = true;
                save.lastchange = now;
                break;
            }
        }
    }
    if (save.lasttimeend) {
        // Each death moves the mark 3 h on against a fixed 12 h threshold: an empty time of 19 h
        // is tested as 19, 16, 13 and 10, giving three deaths.
        while (hasShownFish && now.SecondsSince(save.lastendtimedate) > kFirstDeathSeconds) {
            save.lastendtimedate = save.lastendtimedate.AddSeconds(kNextDeathSeconds);
            if (!killNext()) {
                save.lastendtimedate = now;
                break;
            }
        }
    }
    for (int *counter : {&save.oxygen_frequency, &save.food1_frequency, &save.food2_frequency})
        *counter = std::min(*counter + kCounterRefill, kCounterMax);
}

void AddOxygen(SaveData &save) {
    save.nowOxygen = std::min(save.nowOxygen + kOxygenPerPress, kOxygenMax);
    save.lasttimeend = false;
}

} // namespace game::menu
