// Base of every panel: the stack's notifications, the default open and close animations and the auto-pop click.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

/// A panel. Template contract: the panel's first child (the backdrop) has a first child of its own, the body that
/// the default animations scale. Closed panels are scaled to zero and stay active.
class UIBase : public engine::Behaviour {
  public:
    /// Opening pop length and closing length in seconds of game time.
    static constexpr float kPopSeconds = 0.2f;

    /// When set, a click on the first child closes the panel.
    bool AutoPop = false;

    /// Fields as stored in templates.
    template <class F> void Fields(F &f) { f("AutoPop", AutoPop); }

    /// Creation hook: binds the auto-pop click.
    void Awake() override;
    /// The panel comes to the front (default: ToBig).
    virtual void OnEnter();
    /// Another panel covers it.
    virtual void OnPause() {}
    /// The panel above it closed.
    virtual void OnResume() {}
    /// The panel is closed (default: ToSmall).
    virtual void OnExit();
    /// Runs after every auto-pop click, whether or not the panel closed.
    virtual void AutoPopEvent() {}
    /// The main menu slides a tab up over the stage chooser.
    virtual void UpShow() {}
    /// The main menu slides a tab down.
    virtual void DownShow() {}

    /// Opening animation: root scale 1, body from 0 to 1 with an out-back ease.
    void ToBig();
    /// Closing animation: body to 0 with an in-back ease, then root scale 0.
    void ToSmall();

  protected:
    /// The panel body (first child of the first child), or null when the template has none.
    engine::Transform *Body() const;
};

} // namespace game
