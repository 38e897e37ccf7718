/*
 * Closes a fraction of the gap between current and target size each frame and writes the result
 * into the layout element on the same object. Start takes both sizes from that element, so nothing
 * moves until UpdateSize sets another goal.
 */
#include "game/menu/LayoutElementTween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutElement.h"

namespace game {

void LayoutElementTween::Start() {
    if (auto *element = GetComponent<engine::LayoutElement>())
        currentSize = targetSize = engine::Vector2(element->preferredWidthValue, element->preferredHeightValue);
}

void LayoutElementTween::UpdateSize(float x, float y, float newSpeed) {
    targetSize = engine::Vector2(x, y);
    speed = newSpeed;
}

void LayoutElementTween::SetPreferredSize(float x, float y) { Write(engine::Vector2(x, y)); }

void LayoutElementTween::Update() {
    if (currentSize == targetSize)
        return;
    // The clamp stops a long frame from overshooting: at speed 8 a 0.02 s frame covers 16% of the
    // gap, a 0.5 s frame exactly all of it.
    const float t = std::clamp(engine::Time::deltaTime() * speed, 0.f, 1.f);
    currentSize += (targetSize - currentSize) * t;
    // Each step shrinks with the gap, so the snap is what makes the sizes equal and lets Update go
    // idle.
    if (glm::distance(currentSize, targetSize) <= kSnap)
        currentSize = targetSize;
    Write(currentSize);
}

void LayoutElementTween::Write(const engine::Vector2 &size) {
    auto *element = GetComponent<engine::LayoutElement>();
    if (!element)
        return;
    element->preferredWidthValue = size.x;
    element->preferredHeightValue = size.y;
}

} // namespace game
