// Notch offsets kept on interface roots; it has no behaviour.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Holds two offsets set in scenes.
class Iphonefitter : public engine::Behaviour {
  public:
    /// Upper-right and lower-left offsets.
    engine::Vector2 m_offsetMax{0.f}, m_offsetMin{0.f};

    /// Fields as stored in scenes.
    template <class F> void Fields(F &f) {
        f("m_offsetMax", m_offsetMax);
        f("m_offsetMin", m_offsetMin);
    }
};

} // namespace game
