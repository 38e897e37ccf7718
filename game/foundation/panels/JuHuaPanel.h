// A spinner overlay that closes itself after a while.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Turns its spinner every frame; deactivates itself 6 s of game time after it is shown.
class JuHuaPanel : public engine::Behaviour {
  public:
    /// Seconds of game time before the overlay closes itself.
    static constexpr float kCloseSeconds = 6.f;
    /// The spinner image object.
    engine::Ref<engine::GameObject> JuHua;
    /// Rotation per frame in degrees.
    engine::Vector3 vector{0.f, 0.f, -2.f};

    /// Fields as stored in templates.
    template <class F> void Fields(F &f) {
        f("JuHua", JuHua);
        f("vector", vector);
    }

    void OnEnable() override;
    void Update() override;
    /// Stops the closing routine and deactivates the overlay.
    void CloseMySelf();

  private:
    engine::Routine waitToClosePanel();
};

} // namespace game
