/*
 * Shrinks a layer uniformly by the tighter of its width and height ratios, checked after each
 * frame's updates. A 1920 x 1080 design on a 2400 x 1000 canvas gets min(1, 1.25, 0.926) = 0.926.
 */
#include "game/stage/DesignFit.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

float DesignFit::FitScale(const engine::Vector2 &design, const engine::Vector2 &canvas) {
    // Sizes that are not positive give no ratio, so the scale stays 1.
    if (design.x <= 0.f || design.y <= 0.f || canvas.x <= 0.f || canvas.y <= 0.f)
        return 1.f;
    return std::min({1.f, canvas.x / design.x, canvas.y / design.y});
}

void DesignFit::LateUpdate() {
    auto *rect = dynamic_cast<engine::RectTransform *>(&transform());
    if (!rect)
        return;
    const engine::Rect area = rect->parentRect();
    const float s = FitScale(designSize, engine::Vector2(area.width, area.height));
    if (transform().localScale() != engine::Vector3(s, s, 1.f))
        transform().SetLocalScale(engine::Vector3(s, s, 1.f));
}

} // namespace game
