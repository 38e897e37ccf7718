// The tab bar: every tab at a fifth of the bar's width, the selected one larger.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/MathTypes.h"

namespace game {

/// On the tab bar; its items carry a LayoutElementTween each.
class MainButtonTween : public engine::Behaviour {
  public:
    /// The item selected when the bar starts (the stage chooser's tab).
    static constexpr int kStartItem = 2;

    std::vector<engine::Ref<engine::GameObject>> items;
    /// Enlargement of the selected tab.
    float time = 1.3f;
    /// The normal tab size, computed when the bar starts.
    engine::Vector2 oldSize{0.f, 0.f};
    /// Easing speed handed to the tabs.
    float speed = 8.f;

    const char *TypeName() const override { return "MainButtonTween"; }
    template <class F> void Fields(F &f) {
        f("items", items);
        f("time", time);
        f("speed", speed);
    }

    /// A tab was pressed: it grows, every other tab goes back to the normal size.
    void Select(engine::GameObject &pressed);

  protected:
    void Start() override;

  private:
    engine::Routine SelectStartItem();
};

} // namespace game
