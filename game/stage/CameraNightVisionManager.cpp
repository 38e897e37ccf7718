/*
 * Switches the stage between its day look and night vision. Both public turns go through Switch,
 * which sets the main light first, then the state, then the effects on the gun camera, and last
 * the look of the spawner's targets. The light and the targets are reached through WaveManager's
 * static instance, the gun camera through the weapon found below this object. The light's day
 * intensity is remembered across the switch so that it can be given back.
 */
#include "game/stage/CameraNightVisionManager.h"

#include "engine/BuildSettings.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "game/stage/INightVisionMode.h"
#include "game/stage/WaveManager.h"
#include "game/stage/WeaponScript.h"

namespace game {

namespace {

// The gun camera's television look in night mode.
constexpr float kScanlineCount = 2000.f;
constexpr float kTvScale = 1.f;
constexpr float kNoiseIntensity = 0.32f;
constexpr float kScanlineIntensity = 0.8f;
constexpr float kDistortion = -0.8f;
constexpr float kCubicDistortion = 0.97f;
// The white that the white balance maps to white: a green-tinted picture.
const engine::Color kNightWhite{0.98f, 0.47f, 0.88f, 1.f};

// Adds the effects on the first night and afterwards just enables them again. The settings are
// written when an effect is added, so a camera that already carries one keeps that effect's own
// values.
void NightObj(engine::GameObject &camera) {
    auto *tv = camera.GetComponent<engine::AnalogTvEffect>();
    auto *balance = camera.GetComponent<engine::WhiteBalanceEffect>();
    if (!tv) {
        tv = &camera.AddComponent<engine::AnalogTvEffect>();
        tv->scanlineCount = kScanlineCount;
        tv->scale = kTvScale;
        tv->noiseIntensity = kNoiseIntensity;
        tv->scanlineIntensity = kScanlineIntensity;
        tv->distortion = kDistortion;
        tv->cubicDistortion = kCubicDistortion;
        // White balance is added together with the television effect; one already on the camera is
        // left as set and merely enabled.
        if (!balance) {
            balance = &camera.AddComponent<engine::WhiteBalanceEffect>();
            balance->mode = engine::WhiteBalanceEffect::Mode::Simple;
            balance->white = kNightWhite;
        }
    }
    tv->SetEnabled(true);
    if (balance)
        balance->SetEnabled(true);
}

// Disables the effects but keeps them on the camera for the next night.
void UnnightObj(engine::GameObject &camera) {
    auto *tv = camera.GetComponent<engine::AnalogTvEffect>();
    if (!tv)
        return;
    tv->SetEnabled(false);
    if (auto *balance = camera.GetComponent<engine::WhiteBalanceEffect>())
        balance->SetEnabled(false);
}

} // namespace

engine::Ref<CameraNightVisionManager> CameraNightVisionManager::instance;

void CameraNightVisionManager::Awake() { instance = this; }

void CameraNightVisionManager::OnDestroy() {
    // Clears the reference only while it still points here, so a successor's registration
    // survives.
    if (instance.Get() == this)
        instance.Reset();
}

WeaponScript *CameraNightVisionManager::FindWeapon() const {
    // The gun rig is built under the scene camera at Play and may still be inactive for its first moments.
    return gameObject().GetComponentInChildren<WeaponScript>(true);
}

void CameraNightVisionManager::SetLight(float intensity) {
    if (WaveManager *spawner = WaveManager::_instance.Get())
        if (spawner->mainLight)
            spawner->mainLight->intensity = intensity;
}

void CameraNightVisionManager::TurnToNightMode() { Switch(true); }

void CameraNightVisionManager::TurnToNarmal() { Switch(false); }

void CameraNightVisionManager::Switch(bool night) {
    // The day light goes back as the scene had it: a fixed normal brightness washed out scenes lit for less.
    engine::Light *light = WaveManager::_instance ? WaveManager::_instance->mainLight.Get() : nullptr;
    // The day intensity is stored when night begins or when the main light is a different one. A
    // second night call on the same light must not store again, or the dimmed 0.5 would become the
    // day value.
    if (night && light && (state == State::normal || dimmed_.Get() != light)) {
        dimmed_ = light;
        dayIntensity_ = light->intensity;
    }
    // A light at 0.9 goes to 0.5 at night and back to 0.9. A light that was never dimmed here has
    // no stored value and gets kNormalIntensity.
    SetLight(night ? kNightIntensity : (light && dimmed_.Get() == light ? dayIntensity_ : kNormalIntensity));
    state = night ? State::night : State::normal;
    WeaponScript *weapon = FindWeapon();
    // Without a weapon the switch ends here: light and state have changed, while gun camera and
    // targets keep their look.
    if (!weapon)
        return;
    if (weapon->gunCamera) {
        if (night)
            NightObj(weapon->gunCamera->gameObject());
        else
            UnnightObj(weapon->gunCamera->gameObject());
    }
    WaveManager *spawner = WaveManager::_instance.Get();
    if (!spawner)
        return;
    for (engine::GameObject *target : spawner->GetAllEnemy()) {
        // Targets that do not implement the interface are passed over.
        if (auto *look = target->GetComponent<INightVisionMode>()) {
            if (night)
                look->TurnToNightVisionMode();
            else
                look->TurnToNormalMode();
        }
    }
}

// Keyboard switches for trying both looks; the condition is a compile-time constant, so other
// builds do not react to the keys.
void CameraNightVisionManager::Update() {
    if constexpr (engine::build::kDevelopmentBuild) {
        if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow))
            TurnToNightMode();
        if (engine::Input::GetKeyDown(engine::KeyCode::DownArrow))
            TurnToNarmal();
    }
}

} // namespace game
