// The gun rig's look control: the finger turns the rig (yaw) and its arms (pitch) within limits, resting near a
// screen edge keeps turning, and the death tilt ends a lost stage.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

/// On the gun rig's root.
class CameraControl : public engine::Behaviour {
  public:
    /// Width share of each edge zone, turning rate added per second there, and its speed cap. A finger resting in a
    /// zone pushes the view round in real seconds, so the push keeps its pace while the aim slows the game.
    static constexpr float kEdgeZone = 0.2f;
    static constexpr float kEdgeAccel = 75.f;
    static constexpr float kEdgeSpeedCap = 150.f;
    /// How far inside a limit an angle is put back.
    static constexpr float kLimitInset = 0.00001f;

    /// The current rig's look control.
    static inline engine::Ref<CameraControl> instance;

    float minXValue = -25.f, maxXValue = 13.f;
    float minYValue = -40.f, maxYValue = 15.f;
    float rotSpeedScalar = 0.5f;
    float recoverTime = 5.f;
    /// Look speeds in screen pixels per second: the finger's, filtered (per second of game time), plus (yaw) the
    /// edge push (per real second).
    float currentXSpeed = 0.f, currentYSpeed = 0.f;
    /// The edge push in pixels per real second: negative at the left edge, positive at the right, 0 elsewhere.
    float edgeSpeed = 0.f;
    engine::Ref<engine::GameObject> arms;
    engine::Ref<engine::Transform> M_GunCamear;

    const char *TypeName() const override { return "CameraControl"; }

    template <class F> void Fields(F &f) {
        f("recoverTime", recoverTime);
        f("arms", arms);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The death tilt: the rig tips back and the gun camera moves out over 1 s; then `onComplete` runs.
    void GameExit(std::function<void()> onComplete = {});
    /// An angle above 180 less 360.
    static float ClampAngle(float angle) { return angle > 180.f ? angle - 360.f : angle; }
    /// Tuning setters taking decimal text (bad text is logged and ignored).
    void SetRecoverSpeed(const std::string &v) { SetFromText(recoverTime, v); }
    void SetMinXValue(const std::string &v) { SetFromText(minXValue, v); }
    void SetMaxXValue(const std::string &v) { SetFromText(maxXValue, v); }
    void SetMinYValue(const std::string &v) { SetFromText(minYValue, v); }
    void SetMaxYValue(const std::string &v) { SetFromText(maxYValue, v); }
    void SetMoveScale(const std::string &v) { SetFromText(rotSpeedScalar, v); }

  private:
    /// Grows the edge push while the finger rests at `u` (its share of the screen width) in an edge zone.
    void PushAtEdge(float u, float realDt);
    static void SetFromText(float &field, const std::string &text);

    /// The finger's own yaw speed, eased toward its movement by `recoverTime`.
    float fingerXSpeed_ = 0.f;
};

} // namespace game
