// The player's weapon: the aim ray and target information, raising while the touch is held, slow motion at full
// aim, and the shot on release (one bullet, a shotgun blast or a burst).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/foundation/tables/MyData.h"
#include "game/foundation/tables/WeaponType.h"

namespace engine {
class Animator;
} // namespace engine

namespace game {

class IShowBloodUI;
class IEnemyState;
class IShowEnemyInfo;

/// The weapon component of a gun rig; the stage controller builds the rig at Play and sets `id` and `mData`.
class WeaponScript : public engine::Behaviour {
  public:
    /// Game time scale while a complete aim is held.
    static constexpr float kAimTimeScale = 0.1f;
    /// Length of the aim ray.
    static constexpr float kAimRayLength = 2000.f;
    /// Seconds between the shots of a burst.
    static constexpr float kBurstInterval = 0.06f;
    /// Tags whose targets show their information when aimed at.
    static const std::vector<std::string> &InfoTags();

    int id = 0;
    WeaponType weaponType = WeaponType::Pistol;
    bool isAiming = false;
    bool isReloading = false;
    engine::Ref<engine::Camera> gunCamera, SRCamera, maincamera;
    MyWeaponData mData;
    float fovSpeed = 30.f;
    float defaultFov = 40.f;
    bool aimFOVLerp = false;
    float aimFOV = 30.f;
    bool weaponSway = false;
    engine::Ref<engine::ParticleSystem> fireParticle;
    float swayAmount = 0.02f, maxSwayAmount = 0.06f, swaySmoothValue = 4.f;
    engine::Vector3 initialSwayPosition{0.f};
    int autoFireNum = 3;
    bool isAutoFireing = false;
    engine::Ref<engine::GameObject> item_bullet, item_bullet_notarget;
    engine::Ref<engine::Transform> NoTargetBulletSpwanPos;
    std::vector<engine::Ref<engine::Transform>> shotGunBulletPosList;
    float bulletSpawnPointMinRotation = -2.f, bulletSpawnPointMaxRotation = 2.f;
    engine::Ray ray;
    engine::RaycastHit hit;
    int BulletNum = 0;
    engine::Ref<engine::Transform> redpoint;
    bool isReadyToAimbeFire = false;

    const char *TypeName() const override { return "WeaponScript"; }

    template <class F> void Fields(F &f) {
        f("fovSpeed", fovSpeed);
        f("defaultFov", defaultFov);
        f("aimFOVLerp", aimFOVLerp);
        f("aimFOV", aimFOV);
        f("weaponSway", weaponSway);
        f("gunCamera", gunCamera);
        f("SRCamera", SRCamera);
        f("maincamera", maincamera);
        f("fireParticle", fireParticle);
        f("swayAmount", swayAmount);
        f("maxSwayAmount", maxSwayAmount);
        f("swaySmoothValue", swaySmoothValue);
        f("autoFireNum", autoFireNum);
        f("item_bullet", item_bullet);
        f("item_bullet_notarget", item_bullet_notarget);
        f("NoTargetBulletSpwanPos", NoTargetBulletSpwanPos);
        f("shotGunBulletPosList", shotGunBulletPosList);
        f("bulletSpawnPointMinRotation", bulletSpawnPointMinRotation);
        f("bulletSpawnPointMaxRotation", bulletSpawnPointMaxRotation);
        f("redpoint", redpoint);
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    /// Parses the weapon kind from the row's type text (an unknown text keeps the pistol and logs an error).
    void InitData();
    /// Plays the reload animation from its start.
    void Reload();
    /// Where a bullet aimed at `pos` starts, given the gun camera's transform.
    static engine::Vector3 GetPosition(const engine::Transform &guntrans, const engine::Vector3 &pos);
    /// The sound name of a weapon action: the weapon's sound family plus "", "_换弹", "_上膛" or "_瞄准".
    static std::string WeaponAudioName(int weaponId, float num);
    /// Plays the weapon's action sound (called by the weapon animations); a missing sound logs one line.
    void PlayWeaponFireAudio(float num);
    void PlayWeaponAudioSource(float num) { PlayWeaponFireAudio(num); }
    /// Sets the scope camera's field of view to 54.
    void SetSRCameraFOV();

    /// The camera the aim ray is cast from (the gun camera unless the template names another).
    engine::Camera *AimCamera() const;
    /// The screen point, in that camera's pixels, the aim ray leaves through: the middle of the screen for the scoped
    /// rifle, else where the gun camera sees the red dot. The sight is drawn there.
    engine::Vector3 AimScreenPoint() const;

    /// The target information of the aimed collider, and its clearing.
    void OnTargeted(const engine::RaycastHit &aimHit);
    void OnDistargeted();
    /// Anchored positions of the aim read-out: below the scope's middle, or above the red dot.
    void SRPos();
    void ShotGunPos();

  private:
    /// Shows the aimed target's name and reward (`crate`: the reward is bullets) unless they are already shown.
    void ShowTargetInfo(const std::string &info, bool crate);
    void AimStep();
    void TriggerStep();
    void Release();
    /// Switches the sibling "SRCamera" (the scope's view) on at full aim and off with the release.
    void ShowScopeCamera(bool on);
    void FireOneBullet();
    void FireBulletFrom(const engine::Vector3 &position, const engine::Quaternion &rotation);
    void FireWithoutTarget();
    engine::Routine AutoFire(int count);
    engine::Routine ShotGunFire();
    engine::Routine HitWaterEffect(float time, engine::Vector3 pos, engine::Ref<engine::GameObject> bullet,
                                   bool splash);
    bool StateIs(const char *name) const;
    float StateTime() const;
    void SetAimFlag(bool aim);
    void ApproachFov(float target);

    engine::Ref<engine::Animator> animator_;
    engine::Ref<IShowBloodUI> lasthitc_;
    engine::Ref<IEnemyState> lastestate_;
};

} // namespace game
