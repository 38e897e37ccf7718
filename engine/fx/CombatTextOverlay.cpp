/*
 * Keeps a list of floating numbers and works out their position, opacity and size as they age.
 * ShowNumber appends, Advance ages and drops the expired, and both use Place, so a number is ready
 * to draw at once.
 */
#include "engine/fx/CombatTextOverlay.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {

Ref<CombatTextOverlay> &Slot() {
    static Ref<CombatTextOverlay> instance;
    return instance;
}

} // namespace

CombatTextOverlay::~CombatTextOverlay() {
    if (Slot().RawUnchecked() == this) {
        Slot().Reset();
    }
}

CombatTextOverlay *CombatTextOverlay::Instance() { return Slot().Get(); }

void CombatTextOverlay::Awake() {
    // The first overlay to wake keeps the slot; a later one does not replace it.
    if (!Slot()) {
        Slot() = Ref<CombatTextOverlay>(this);
    }
}

void CombatTextOverlay::OnDestroy() {
    if (Slot().RawUnchecked() == this) {
        Slot().Reset();
    }
}

void CombatTextOverlay::ShowNumber(const Vector3 &worldPosition, int number, bool critical) {
    if (maxTexts <= 0) {
        return;
    }
    if (int(texts_.size()) >= maxTexts) {
        // Leaves room for one more, even after maxTexts was lowered: 64 texts with a limit of 10
        // lose 55.
        texts_.erase(texts_.begin(), texts_.begin() + (int(texts_.size()) - maxTexts + 1));
    }
    CombatText t;
    t.origin = worldPosition;
    t.text = std::to_string(number);
    t.critical = critical;
    // The minimum keeps Place from dividing by zero.
    t.lifetime = std::max(lifetime, 0.01f);
    Place(t);
    texts_.push_back(std::move(t));
}

void CombatTextOverlay::Place(CombatText &t) const {
    const float life = std::clamp(t.age / t.lifetime, 0.0f, 1.0f);
    t.position = t.origin + Vector3(0.0f, riseHeight * life, 0.0f);
    // Staying below 1 keeps the fade's divisor above zero. With 0.5, a life of 0.75 gives alpha
    // 0.5.
    const float fadeFrom = std::clamp(fadeStart, 0.0f, 0.999f);
    t.alpha = life <= fadeFrom ? 1.0f : 1.0f - (life - fadeFrom) / (1.0f - fadeFrom);
    t.scale = t.critical ? criticalScale : 1.0f;
}

void CombatTextOverlay::Advance(float dt) {
    // Written this way round so that NaN is turned away too.
    if (!(dt > 0.0f)) {
        return;
    }
    for (CombatText &t : texts_) {
        t.age += dt;
        Place(t);
    }
    std::erase_if(texts_, [](const CombatText &t) { return t.age >= t.lifetime; });
}

void CombatTextOverlay::Update() { Advance(Time::deltaTime()); }

} // namespace engine
