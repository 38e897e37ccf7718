// The aquarium's clock on a record of its own, with scripted instants: oxygen per 6 minutes, the death clock after
// 12 hours without oxygen and then one fish per 3 hours, the counters' refill and cap, and a change of the local
// offset (daylight saving) between two ticks.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/foundation/save/SaveData.h"
#include "game/menu/AquariumClock.h"

namespace {

using game::DateTime;
using game::DateTimeKind;
using game::SaveData;
namespace menu = game::menu;

/// A local instant: the date's wall clock plus seconds, at an offset in minutes.
DateTime Local(double seconds, int offset = 60) {
    DateTime t = DateTime::FromDate(2026, 3, 28).AddSeconds(seconds);
    t.kind = DateTimeKind::Local;
    t.offsetMinutes = offset;
    return t;
}

/// A tank of shown fish; `killNext` kills the first live one, as the panel does.
struct Tank {
    std::vector<bool> dead;
    bool KillNext() {
        for (size_t i = 0; i < dead.size(); ++i) {
            if (!dead[i]) {
                dead[i] = true;
                return true;
            }
        }
        return false;
    }
    void Tick(SaveData &save, const DateTime &now) {
        menu::AquariumTick(save, now, !dead.empty(), [this] { return KillNext(); });
    }
    int Dead() const { return static_cast<int>(std::count(dead.begin(), dead.end(), true)); }
};

constexpr double kHour = 3600;

TEST(AquariumClock, AFreshRecordRunsOutAtOnceAndItsFirstFishDiesAtTheNextTick) {
    SaveData save;
    Tank tank{{false}};
    tank.Tick(save, Local(0));
    EXPECT_EQ(save.nowOxygen, 0);
    EXPECT_TRUE(save.lasttimeend);
    EXPECT_EQ(save.lastchange, Local(0));
    EXPECT_EQ(tank.Dead(), 1) << "the death clock starts in the year 1: the only fish dies";
    EXPECT_EQ(save.lastendtimedate, Local(0)) << "every fish dead: the clock counts from now";
}

TEST(AquariumClock, OxygenDrainsOneUnitPerSixMinutesAndRunsOutIntoTheDeathClock) {
    SaveData save;
    save.nowOxygen = 10;
    save.lastchange = Local(0);
    Tank tank{{false, false, false, false}};
    tank.Tick(save, Local(6 * 60));
    EXPECT_EQ(save.nowOxygen, 10) << "exactly 6 minutes is not more than 6 minutes";
    tank.Tick(save, Local(6 * 60 + 1));
    EXPECT_EQ(save.nowOxygen, 9);
    tank.Tick(save, Local(59 * 60));
    EXPECT_EQ(save.nowOxygen, 1);
    EXPECT_FALSE(save.lasttimeend);
    tank.Tick(save, Local(61 * 60));
    EXPECT_EQ(save.nowOxygen, 0);
    ASSERT_TRUE(save.lasttimeend);
    EXPECT_EQ(save.lastendtimedate, Local(60 * 60)) << "the run-out is the moment of the last unit";
    const double out = 60 * 60;

    // The k-th live fish dies at the first tick past 12 + 3(k - 1) hours; 20 hours kills three at once.
    tank.Tick(save, Local(out + 12 * kHour));
    EXPECT_EQ(tank.Dead(), 0);
    tank.Tick(save, Local(out + 12 * kHour + 1));
    EXPECT_EQ(tank.Dead(), 1);
    tank.Tick(save, Local(out + 20 * kHour));
    EXPECT_EQ(tank.Dead(), 3);
    tank.Tick(save, Local(out + 21 * kHour + 1));
    EXPECT_EQ(tank.Dead(), 4);
    // Every fish dead: the clock restarts from now and kills nothing more.
    tank.Tick(save, Local(out + 40 * kHour));
    EXPECT_EQ(save.lastendtimedate, Local(out + 40 * kHour));
    EXPECT_EQ(tank.Dead(), 4);
}

TEST(AquariumClock, OxygenAddedAfterALongEmptySpellLastsFromTheTickThatFoundItGone) {
    SaveData save;
    save.nowOxygen = 0;
    save.lasttimeend = true;
    save.lastendtimedate = Local(0);
    save.lastchange = Local(0);
    Tank tank;
    menu::AddOxygen(save);
    EXPECT_EQ(save.nowOxygen, 10);
    EXPECT_FALSE(save.lasttimeend);
    tank.Tick(save, Local(2 * kHour));
    EXPECT_EQ(save.nowOxygen, 0) << "ten units counted from the tick that found the tank empty are gone";
    EXPECT_TRUE(save.lasttimeend);
    EXPECT_EQ(save.lastendtimedate, Local(kHour));
}

TEST(AquariumClock, OxygenPressesAreCappedAt240) {
    SaveData save;
    save.nowOxygen = 235;
    menu::AddOxygen(save);
    EXPECT_EQ(save.nowOxygen, 240);
    menu::AddOxygen(save);
    EXPECT_EQ(save.nowOxygen, 240);
}

TEST(AquariumClock, EachTickRefillsTheCountersUpTo400) {
    SaveData save;
    save.oxygen_frequency = 0;
    save.food1_frequency = 397;
    save.food2_frequency = 400;
    save.nowOxygen = 240;
    save.lastchange = Local(0);
    Tank tank;
    tank.Tick(save, Local(5));
    EXPECT_EQ(save.oxygen_frequency, 5);
    EXPECT_EQ(save.food1_frequency, 400);
    EXPECT_EQ(save.food2_frequency, 400);
}

TEST(AquariumClock, ADaylightSavingChangeMovesNeitherOxygenNorDeaths) {
    // Saved at 01:59 wall clock in winter time (+60); the next tick at 03:01 summer time (+120) is two real
    // minutes later, although the wall clock moved by 62.
    SaveData save;
    save.nowOxygen = 100;
    save.lastchange = Local(1 * kHour + 59 * 60, 60);
    Tank tank{{false}};
    tank.Tick(save, Local(3 * kHour + 60, 120));
    EXPECT_EQ(save.nowOxygen, 100) << "two real minutes drain nothing";
    tank.Tick(save, Local(3 * kHour + 60 + 5 * 60, 120));
    EXPECT_EQ(save.nowOxygen, 99) << "seven real minutes drain one unit";

    // Autumn: the wall clock steps back an hour; a tank empty since 12 h of real time minus a minute keeps its fish.
    SaveData empty;
    empty.lasttimeend = true;
    empty.lastendtimedate = Local(0, 120);
    empty.lastchange = Local(0, 120);
    Tank autumn{{false}};
    autumn.Tick(empty, Local(11 * kHour + 59 * 60 - kHour, 60));
    EXPECT_EQ(autumn.Dead(), 0);
    autumn.Tick(empty, Local(12 * kHour + 1 - kHour, 60));
    EXPECT_EQ(autumn.Dead(), 1);
}

} // namespace
