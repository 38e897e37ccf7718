// A target with a health bar.
#pragma once

namespace game {

/// A target whose health bar can be opened and closed.
class IShowBloodUI {
  public:
    virtual ~IShowBloodUI() = default;
    /// Opens the health bar.
    virtual void OpenUI() = 0;
    /// Closes the health bar.
    virtual void CloseUI() = 0;
};

} // namespace game
