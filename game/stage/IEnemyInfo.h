// The facts of a target: its table row, hit points, thresholds, value and state.
#pragma once

#include <string>

#include "game/stage/AnimalState.h"

namespace game {

/// Read-only facts of a ground animal or fish.
class IEnemyInfo {
  public:
    virtual ~IEnemyInfo() = default;
    /// The animal table id.
    virtual int id() const = 0;
    /// Names in the table.
    virtual std::string chineseName() const = 0;
    virtual std::string englishName() const = 0;
    /// Hit points now and at most.
    virtual int currentHP() const = 0;
    virtual int maxHP() const = 0;
    /// Flee and attack thresholds, percentages of the maximum hit points.
    virtual int fleeRatio() const = 0;
    virtual int attackRatio() const = 0;
    /// Strength and the value of a kill.
    virtual int score() const = 0;
    virtual int money() const = 0;
    /// The table's description.
    virtual std::string describe() const = 0;
    /// True for a fish.
    virtual bool isbird() const = 0;
    /// The animal's resource name.
    virtual std::string prefabName() const = 0;
    /// The behaviour state.
    virtual AnimalState state() const = 0;
};

} // namespace game
