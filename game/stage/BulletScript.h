// A pooled bullet: flies to the aimed point for show and applies its hit once, by the hit collider's tag and name
// (the table of hits is in BulletHits.cpp).
#pragma once

#include <cstdint>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"

namespace engine {
class Collider;
class MeshFracture;
class Tween;
} // namespace engine

namespace game {

class BirdBase;
class WeaponScript;

/// One bullet of the pool under the stage controller's "BulletPool".
class BulletScript : public engine::Behaviour {
  public:
    /// Game time scale of the scoped bullet's flight.
    static constexpr float kBulletTimeScale = 0.01f;
    /// Name of the ordinary bullet template (templates of one name share a pool list).
    static constexpr const char *kPoolName = "Bullet_Prefab";
    /// Name of the stage controller's child that holds the bullets.
    static constexpr const char *kHolderName = "BulletPool";
    /// Fragments of a shattered floating target.
    static constexpr int kExplodeFragments = 10;

    /// True while a scoped bullet is in flight in bullet time.
    static inline bool isBulletShotOut = false;

    int Power = 0;
    bool ShowSlowCamera = false;
    bool isMoveOnNoTarget = false;
    float untargetSpeed = 10.f;
    engine::Ref<engine::GameObject> SlowCamera;
    engine::Ref<engine::GameObject> CameraClone;
    engine::Ref<engine::Transform> bulletObj;
    engine::Ref<engine::GameObject> bulletprefub;
    std::vector<engine::Ref<engine::Camera>> cms;
    std::vector<int> cmsCullingMasks;
    engine::Vector3 targetpos{0.f};
    std::shared_ptr<engine::AudioClip> normalshot, groundshot, bulletfly;
    engine::Ref<engine::GameObject> hitfx;
    engine::RaycastHit hit;
    engine::Ref<WeaponScript> weaponScript;

    const char *TypeName() const override { return "BulletScript"; }

    template <class F> void Fields(F &f) {
        f("ShowSlowCamera", ShowSlowCamera);
        f("isMoveOnNoTarget", isMoveOnNoTarget);
        f("untargetSpeed", untargetSpeed);
        f("SlowCamera", SlowCamera);
        f("bulletObj", bulletObj);
        f("bulletprefub", bulletprefub);
        f("normalshot", normalshot);
        f("groundshot", groundshot);
        f("bulletfly", bulletfly);
    }

    /// The stage controller's bullet holder, made when missing.
    static engine::Transform &BulletPool();
    /// Closes every pooled bullet in flight (a stage is left).
    static void CloseAll();
    /// Award of a fixed-fraction target: the ceiling of sumAttack x fraction in single precision.
    static int CeilAward(int sumAttack, float fraction);
    /// Award of a target-board ring at distance `d` from the board's centre (single precision, truncated).
    static int RingAward(int sumAttack, float d);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider &other) override;

    /// Starts the shot at `pos` with the aim's collider (for the scoped rifle, in bullet time).
    void Active(const engine::Vector3 &pos, engine::Collider *collider, bool sr, float influenceLength,
                engine::Transform &guntrans, const engine::RaycastHit &aimHit, WeaponScript *weapon);
    /// Applies the hit of collider `c` (nothing when empty).
    void HitedEffect(engine::Collider *c, float influenceLength = 0.f);
    /// Starts the bullet camera.
    void BulletTime();
    /// Stops the flight and returns the bullet to the pool; restores time scale 1.
    void Close();
    /// Shatters an object into fragments along the bullet's direction.
    void Explode(engine::GameObject &go, int number);

  private:
    void ReturnToPool();
    /// False when the scoped flight's hit must not apply: the stage is lost or its target is in another life.
    bool ArrivesAtItsTarget() const;
    void DeactivateSlowCamera();
    /// What a row of the hit table answers to: the hit object's name, or its tag.
    enum class HitKey { Name, Tag };
    /// One hit as the table's handlers see it: the collider, its object and the stage's score basis.
    struct HitContext {
        engine::Collider &c;
        engine::GameObject &go;
        int sumAttack;
    };
    /// One row of the hit table: the names or tags it answers to and its handler.
    struct HitRow {
        HitKey key;
        std::vector<const char *> values;
        void (BulletScript::*apply)(const HitContext &);
        /// Applies only while the collider is still there (an earlier row may have destroyed it).
        bool needsCollider;
        bool Matches(const engine::GameObject &go) const;
    };
    /// The hit table, in the order its rows apply (BulletHits.cpp).
    static const std::vector<HitRow> &HitTable();

    // The table's handlers.
    /// A head: double power, critical text; a ground animal's or a fish's.
    void HeadHit(const HitContext &h);
    /// A ground animal's body.
    void AnimalHit(const HitContext &h);
    /// A fish's body: it keeps the bullet.
    void FishHit(const HitContext &h);
    /// A parachute target: the crate gives bullets, the pumpkin a fixed award.
    void ParachuteHit(const HitContext &h);
    /// A balloon or a barrel: shattered, a fixed award.
    void BalloonOrBarrelHit(const HitContext &h);
    /// A bottle: shattered, a fixed award.
    void BottleHit(const HitContext &h);
    /// The board of a speedboat or of a drone: the ring award.
    void SpeedboatBoardHit(const HitContext &h);
    void DroneBoardHit(const HitContext &h);
    /// A shot duck or hummingbird: it dies, keeps the bullet and pays through its award controller.
    void FlyingTargetHit(const HitContext &h);
    /// A board hit (speedboat or drone `owner`, which may be missing): stuck bullet, ring award and score text.
    template <class Board> void RingHit(engine::Collider &c, Board *owner);

    void PlayOnParent(const std::shared_ptr<engine::AudioClip> &clip);
    void ShowCombatText(engine::Collider &c, int number, bool critical);
    engine::GameObject *StuckBullet();
    /// The ray from the firing weapon's gun camera through the screen centre; false (and an empty hit) on a miss.
    bool CentreRay(engine::RaycastHit &out) const;
    /// Child `index` of a fish's model holder, or null.
    static engine::Transform *ModelChild(const BirdBase &fish, int index);

    engine::Ref<engine::MeshFracture> fracture_;
    std::shared_ptr<engine::Tween> flight_;
    engine::Ref<engine::Collider> flightTarget_;
    bool flightSr_ = false;
    /// The pooled object the flight's target belongs to and its lease at the shot: the arrival hits only that life.
    engine::Ref<engine::GameObject> flightOwner_;
    std::uint64_t flightLease_ = 0;
};

} // namespace game
