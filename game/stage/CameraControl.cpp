/*
 * Turns the gun rig by touch: Update filters the finger's speed, adds a push near the screen's
 * side edges, and applies pitch to the arms and yaw to the rig's root. Both angles are read back
 * through ClampAngle and held inside the limits, which Start sets. The yaw speed is kept in two
 * parts, since the finger part is turned in game time and the edge part in real time. GameExit
 * tilts the rig when a stage ends.
 */
#include "game/stage/CameraControl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/stage/GameManager.h"

namespace game {

// The limits and the turn scale are written here, so values given to them before Start do not
// last.
void CameraControl::Start() {
    instance = this;
    minXValue = -25.f;
    maxXValue = 13.f;
    minYValue = -40.f;
    maxYValue = 15.f;
    rotSpeedScalar = 0.5f;
    M_GunCamear = transform().Find("Arms/GunCamera");
}

void CameraControl::OnDestroy() {
    // A newer rig may already have put itself in the static reference, and that one must stay.
    if (instance.Get() == this)
        instance = nullptr;
}

void CameraControl::Update() {
    if constexpr (engine::build::kDevelopmentBuild) {
        if (engine::Input::GetKeyDown(engine::KeyCode::G))
            GameExit();
    }
    if (GameManager::Instance().CantMoveScreen)
        return;
    const float dt = engine::Time::deltaTime();
    const float realDt = engine::Time::unscaledDeltaTime();
    if (engine::Input::GetMouseButton(0) && engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // A finger that comes down has not moved yet: its distance from the last touch is no drag.
        const engine::Vector2 moved =
            touch.phase == engine::TouchPhase::Began ? engine::Vector2(0.f) : engine::Vector2(touch.deltaPosition);
        // A stopped game has a zero dt, so the speed is taken as 0 instead of dividing by it. For
        // example, 12 pixels in 0.02 s are 600 pixels per second; with recoverTime 5 the blend
        // weight is 0.1, so from rest the filtered speed becomes 60 and the view turns 0.5 x 0.02
        // x 60 = 0.6 degrees.
        const float vx = dt > 0.f ? moved.x / dt : 0.f;
        const float vy = dt > 0.f ? moved.y / dt : 0.f;
        fingerXSpeed_ = engine::Mathf::Lerp(fingerXSpeed_, vx, dt * recoverTime);
        currentYSpeed = engine::Mathf::Lerp(currentYSpeed, vy, dt * recoverTime);
        engine::Camera *main = engine::Camera::main();
        const float width = main ? static_cast<float>(main->pixelWidth()) : static_cast<float>(engine::Screen::width());
        // With no usable width the finger counts as mid-screen, where there is no edge push.
        const float u = width > 0.f ? touch.position.x / width : 0.5f;
        PushAtEdge(u, realDt);
    } else {
        // Lifting the finger stops the view at once; no speed is carried into the next drag.
        fingerXSpeed_ = 0.f;
        edgeSpeed = 0.f;
        currentYSpeed = 0.f;
    }
    currentXSpeed = fingerXSpeed_ + edgeSpeed;
    if (!arms)
        return;
    engine::Transform &armsT = arms->transform();
    // Folds the angle to a signed one, so that 350 compares with the limits as -10.
    const float p = ClampAngle(armsT.localEulerAngles().x);
    // Pitch may overshoot by one frame's turn. The next frame then takes the other branch, which
    // puts it back just inside the limit (13.4 becomes 12.99999) and turns nothing, so this test
    // passes again afterwards.
    if (p >= minXValue && p <= maxXValue) {
        armsT.Rotate(engine::Vector3(-1.f, 0.f, 0.f), rotSpeedScalar * dt * currentYSpeed);
        armsT.SetLocalEulerAngles(engine::Vector3(ClampAngle(armsT.localEulerAngles().x), 0.f, 0.f));
        transform().SetLocalEulerAngles(engine::Vector3(0.f, ClampAngle(transform().localEulerAngles().y), 0.f));
        // The finger's part turns in game time, as the finger moved in it; the edge push turns in real time, so a
        // finger held at the edge keeps turning the view at its pace while the aim slows the game.
        transform().Rotate(engine::Vector3(0.f, 1.f, 0.f), rotSpeedScalar * (dt * fingerXSpeed_ + realDt * edgeSpeed));
    } else {
        if (p > maxXValue)
            armsT.SetLocalEulerAngles(engine::Vector3(maxXValue - kLimitInset, 0.f, 0.f));
        if (ClampAngle(armsT.localEulerAngles().x) < minXValue) {
            armsT.SetLocalEulerAngles(engine::Vector3(minXValue + kLimitInset, 0.f, 0.f));
        }
    }
    // Yaw is checked after the turn, so its overshoot is put back in the same frame.
    const float y = ClampAngle(transform().localEulerAngles().y);
    if (y >= minYValue && y <= maxYValue)
        return;
    if (y > maxYValue)
        transform().SetLocalEulerAngles(engine::Vector3(0.f, maxYValue - kLimitInset, 0.f));
    if (ClampAngle(transform().localEulerAngles().y) < minYValue) {
        transform().SetLocalEulerAngles(engine::Vector3(0.f, minYValue + kLimitInset, 0.f));
    }
}

void CameraControl::PushAtEdge(float u, float realDt) {
    float dir = 0.f;
    if (u <= kEdgeZone)
        dir = -1.f;
    else if (u >= 1.f - kEdgeZone)
        dir = 1.f;
    if (dir == 0.f || edgeSpeed * dir < 0.f) {
        edgeSpeed = 0.f; // out of the zones, or over to the other edge: the push starts again from rest
        if (dir == 0.f)
            return;
    }
    // From rest the push reaches its cap after 150 / 75 = 2 real seconds; at a turn scale of 0.5
    // that is 75 degrees per second.
    edgeSpeed = dir * std::min(std::abs(edgeSpeed) + kEdgeAccel * realDt, kEdgeSpeedCap);
}

void CameraControl::GameExit(std::function<void()> onComplete) {
    engine::DOLocalRotate(transform(), engine::Vector3(-58.f, 0.f, 0.f), 1.f)->SetEase(engine::Ease::OutSine);
    // Without the gun camera there is no move to wait for, so the callback runs immediately while
    // the rig is still tilting.
    if (!M_GunCamear) {
        if (onComplete)
            onComplete();
        return;
    }
    auto tilt = engine::DOLocalMoveZ(*M_GunCamear, 2.f, 1.f);
    tilt->SetEase(engine::Ease::OutSine);
    if (onComplete)
        tilt->OnComplete(std::move(onComplete));
}

void CameraControl::SetFromText(float &field, const std::string &text) {
    try {
        size_t used = 0;
        const float v = std::stof(text, &used);
        // std::stof stops at the first character it cannot use: "12abc" reads 12 with 2 of 5
        // characters used. The field is written after this check, so rejected text leaves it
        // unchanged.
        if (used != text.size())
            throw std::invalid_argument("trailing text");
        field = v;
    } catch (const std::exception &) {
        engine::Debug::LogError(fmt::format("CameraControl: \"{}\" is not a number", text));
    }
}

} // namespace game
