// A target that changes its look under night vision.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

namespace game {

/// A target with a normal and a night-vision material on its body.
class INightVisionMode {
  public:
    virtual ~INightVisionMode() = default;
    /// The body's own material.
    virtual std::shared_ptr<engine::Material> normalmat() = 0;
    /// The night-vision material (made on first read).
    virtual std::shared_ptr<engine::Material> nightvisionmat() = 0;
    /// The object that carries the body's renderer.
    virtual engine::GameObject *body() = 0;
    /// Puts the night-vision material on the body.
    virtual void TurnToNightVisionMode() = 0;
    /// Puts the normal material back.
    virtual void TurnToNormalMode() = 0;
};

} // namespace game
