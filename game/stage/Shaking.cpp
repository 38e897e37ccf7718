/*
 * Multiplies the start scale by three wandering factors and turns three more into offsets from the
 * start angles, so the wobble never accumulates.
 */
#include "game/stage/Shaking.h"

#include "engine/core/Transform.h"

namespace game {

void Shaking::Start() {
    lerp1.emplace();
    lerp2.emplace();
    lerp3.emplace();
    lerp4.emplace();
    lerp5.emplace();
    lerp6.emplace();
    startv3 = transform().localScale();
    starteuler = transform().eulerAngles();
}

void Shaking::Update() {
    const float sx = lerp1->update();
    const float sy = lerp2->update();
    const float sz = lerp3->update();
    v3 = engine::Vector3(startv3.x * sx, startv3.y * sy, startv3.z * sz);
    transform().SetLocalScale(v3);
    const float rx = lerp4->update();
    const float ry = lerp5->update();
    const float rz = lerp6->update();
    // A factor of 1 means no turn: 1.2 gives about 20 degrees and 0.9 about -10.
    v3 = starteuler +
         engine::Vector3((rx - 1.f) * kDegreesPerUnit, (ry - 1.f) * kDegreesPerUnit, (rz - 1.f) * kDegreesPerUnit);
    transform().SetEulerAngles(v3);
}

} // namespace game
