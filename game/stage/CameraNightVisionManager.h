// The night-vision switch on the scene camera: dims the stage's main light, puts the television and white-balance
// looks on the gun camera and gives the spawner's animals their night material.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"

namespace game {

class WeaponScript;

/// Switches the stage between night vision and the normal look; reached through its static instance.
class CameraNightVisionManager : public engine::Behaviour {
  public:
    /// Which look the stage has.
    enum class State { night = 0, normal = 1 };

    /// Main light intensity in night mode and in normal mode.
    static constexpr float kNightIntensity = 0.5f;
    static constexpr float kNormalIntensity = 1.5f;

    /// The switch, once created.
    static engine::Ref<CameraNightVisionManager> instance;
    /// The switch, or null when none was created.
    static CameraNightVisionManager *Instance() { return instance.Get(); }

    /// The current look; normal when created.
    State state = State::normal;

    const char *TypeName() const override { return "CameraNightVisionManager"; }

    template <class F> void Fields(F &) {}

    /// Night look: dim light, gun-camera effects and night materials.
    void TurnToNightMode();
    /// Normal look again.
    void TurnToNarmal();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Switch(bool night);
    WeaponScript *FindWeapon() const;
    void SetLight(float intensity);

    /// The light night vision dimmed and its intensity before, given back when the view turns normal.
    engine::Ref<engine::Light> dimmed_;
    float dayIntensity_ = kNormalIntensity;
};

} // namespace game
