/*
 * Moves a viewer camera from raw input, and slides a test object sideways while logging its
 * facing. The camera code takes the main camera and its angles once at the start, then on each
 * update applies turning, wheel travel and key travel in that order. The height limit comes last
 * so that it covers all of them.
 */
#include "game/devtools/ViewerTools.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"

namespace game::devtools {

namespace {

// Two keys on the same side count once, and opposite sides cancel: left arrow with A gives -1, and
// adding D gives 0.
float KeyAxis(engine::KeyCode minus, engine::KeyCode minus2, engine::KeyCode plus, engine::KeyCode plus2) {
    float axis = 0;
    if (engine::Input::GetKey(minus) || engine::Input::GetKey(minus2))
        axis -= 1;
    if (engine::Input::GetKey(plus) || engine::Input::GetKey(plus2))
        axis += 1;
    return axis;
}

} // namespace

void ScemeMove::Start() {
    camera = engine::Ref<engine::Camera>(engine::Camera::main());
    if (camera)
        rota = camera->transform().eulerAngles();
}

// Moves along the world axes, whatever way the camera faces. With both speeds at 10, a wheel step
// of 1 goes 10 down and 10 along z, while the -0.1 of space goes 1 up and 1 back.
void ScemeMove::Wheel(engine::Transform &eye, float w) const {
    eye.SetPosition(eye.position() + engine::Vector3(0, -w * m_speed, 0) + engine::Vector3(0, 0, 1) * (w * f_speed));
}

void ScemeMove::Update() {
    if (!camera)
        return;
    engine::Transform &eye = camera->transform();
    const glm::vec3 at = engine::Input::mousePosition();
    const engine::Vector2 pointer(at.x, at.y);
    // The first update has no earlier pointer position, so it counts as no motion; otherwise the
    // view could jump. The position is stored even while no button is held, so a drag starts from
    // where the pointer is.
    const engine::Vector2 motion = pointerSeen_ ? (pointer - lastPointer_) * kPointerAxisPerPixel : engine::Vector2(0);
    lastPointer_ = pointer;
    pointerSeen_ = true;

    if (engine::Input::GetMouseButton(0)) {
        // Angles accumulate in rota and the rotation is rebuilt from them. A drag of 5 pixels to
        // the right gives 5 * 0.1 * 50 = 25 on y.
        rota.y += motion.x * x_speed;
        rota.x -= motion.y * y_speed;
        eye.SetRotation(engine::Quat::Euler(rota));
    }
    Wheel(eye, engine::Input::mouseScrollDelta().y);
    if (engine::Input::GetKey(engine::KeyCode::Space))
        Wheel(eye, kSpaceWheel);

    using engine::KeyCode;
    const float horizontal = KeyAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    const float vertical = KeyAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    eye.SetPosition(eye.position() + eye.right() * (horizontal * h_speed));
    eye.SetPosition(eye.position() + eye.forward() * vertical);

    engine::Vector3 p = eye.position();
    // The lower limit is applied last, so it wins if groundDis is set above skyDis.
    p.y = std::max(groundDis, std::min(p.y, skyDis));
    eye.SetPosition(p);
}

void NewBehaviourScript::Update() {
    engine::Transform &self = transform();
    // Scaled by the frame time, so the default speed covers half a unit per second at any frame
    // rate.
    self.SetPosition(self.position() + self.right() * (speed * engine::Time::deltaTime()));
    const engine::Vector3 f = self.forward();
    engine::Debug::Log(fmt::format("({:.2f}, {:.2f}, {:.2f})", f.x, f.y, f.z));
}

} // namespace game::devtools
