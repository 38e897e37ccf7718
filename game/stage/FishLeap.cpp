#include "game/stage/FishLeap.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

engine::Vector3 FishLeap::Offset(float t, const engine::Vector3 &forward) const {
    // A thrown body: up at the speed that peaks at `height` after `riseTime`, then falling on past the start.
    const float rise = std::max(riseTime, 1e-3f);
    const float g = 2.f * height / (rise * rise);
    const float y = g * rise * t - 0.5f * g * t * t;
    const float along = duration > 0 ? distance * std::min(t, duration) / duration : 0.f;
    return engine::Vector3(forward.x * along, y, forward.z * along);
}

void FishLeap::OnEnable() {
    start_ = transform().localPosition();
    // The direction the holder was turned to, flattened, in its parent's frame.
    engine::Vector3 f = transform().localRotation() * engine::Vector3(0.f, 0.f, 1.f);
    f.y = 0.f;
    forward_ = glm::length(f) > 1e-5f ? glm::normalize(f) : engine::Vector3(0.f, 0.f, 1.f);
    t_ = 0.f;
}

void FishLeap::Update() {
    t_ += engine::Time::deltaTime();
    // Past the end the holder keeps falling, so its fish always passes back through the surface.
    transform().SetLocalPosition(start_ + Offset(t_, forward_));
}

} // namespace game
