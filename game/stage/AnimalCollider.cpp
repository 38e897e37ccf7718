/*
 * Tunes an animal each frame in two independent steps, so one without a brain, or a scene without
 * a main camera, still gets its agent settings.
 */
#include "game/stage/AnimalCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/stage/AnimalBrain.h"

namespace game {

void AnimalCollider::Update() {
    AnimalBrain *brain = GetComponent<AnimalBrain>();
    const engine::Camera *camera = engine::Camera::main();
    // At exactly 50 units the confidence stays as it is.
    if (brain && camera &&
        engine::Vec3::Distance(camera->transform().position(), transform().position()) > kFarDistance)
        brain->confidence = brain->brave;
    if (engine::NavMeshAgent *agent = GetComponent<engine::NavMeshAgent>()) {
        agent->SetAcceleration(kAcceleration);
        agent->SetAngularSpeed(kAngularSpeed);
    }
}

} // namespace game
