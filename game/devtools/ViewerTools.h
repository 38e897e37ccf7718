// The free-flying viewer camera, a test mover and an inert marker component.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Camera.h"

namespace game::devtools {

/// Looks around a stage scene: drag to turn, wheel to dive forward, space to climb back, arrows or WASD to move.
/// Every step is per frame, not scaled by the frame time.
class ScemeMove : public engine::Behaviour {
  public:
    /// Pointer axes per pixel of pointer motion.
    static constexpr float kPointerAxisPerPixel = 0.1f;
    /// The wheel motion that space stands for.
    static constexpr float kSpaceWheel = -0.1f;

    engine::Vector3 rota{0.0f};
    float x_speed = 50, y_speed = 50, m_speed = 10, f_speed = 10, h_speed = 1;
    float groundDis = 5, skyDis = 50;
    engine::Ref<engine::Camera> camera;

    template <class F> void Fields(F &f) {
        f("x_speed", x_speed);
        f("y_speed", y_speed);
        f("m_speed", m_speed);
        f("f_speed", f_speed);
        f("h_speed", h_speed);
        f("groundDis", groundDis);
        f("skyDis", skyDis);
    }

    void Start() override;
    void Update() override;

  private:
    void Wheel(engine::Transform &eye, float w) const;
    engine::Vector2 lastPointer_{0.0f};
    bool pointerSeen_ = false;
};

/// Slides along its own right axis and logs where it faces, every frame.
class NewBehaviourScript : public engine::Behaviour {
  public:
    float speed = 0.5f;
    template <class F> void Fields(F &f) { f("speed", speed); }
    void Update() override;
};

/// An inert component with a counter.
class flow : public engine::Behaviour {
  public:
    int i = 0;
    template <class F> void Fields(F &f) { f("i", i); }
};

} // namespace game::devtools
