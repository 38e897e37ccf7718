// A target whose name and reward the stage display shows while it is aimed at.
#pragma once

#include <string>

namespace game {

/// A target with an on-screen description.
class IShowEnemyInfo {
  public:
    virtual ~IShowEnemyInfo() = default;
    /// The target's name, a line feed, its reward as a decimal integer.
    virtual std::string GetInfo() = 0;
};

} // namespace game
