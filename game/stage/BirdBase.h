// The jumping fish of river stages, and the base of every target that is not a ground animal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/foundation/core/IReset.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/AnimalState.h"
#include "game/stage/IDisableAnimals.h"
#include "game/stage/IEnemyFlee.h"
#include "game/stage/IShowEnemyInfo.h"
#include "game/stage/TargetFacts.h"

namespace game {

/// What a fish is doing; only `swim` and `die` are reached in play.
enum class fish_state { swim = 0, run = 1, moveToPlayer = 2, moveOutPlayer = 3, hitPlayer = 4, die = 5 };

/// A jumping fish: swims toward random points of the stage's fish box, speeds up when shot, pays its value when
/// killed. The ride targets derive from it and replace its per-frame motion.
class BirdBase : public engine::Behaviour,
                 public IDisableAnimals,
                 public IShowEnemyInfo,
                 public IEnemyFlee,
                 public TargetFacts,
                 public IReset {
  public:
    /// Resource folder of the per-animal model, swim clip and texture.
    static constexpr const char *kFishFolder = "EnemyPrefab/My/fish/";
    /// Name of the model node the head collider hangs under.
    static constexpr const char *kHeadBone = "Bone001";
    /// Seconds of a speed burst after a hit, and its factor on the wander speed.
    static constexpr float kHitBurst = 2.f;
    static constexpr float kBurstFactor = 5.f;
    /// Per-frame turn factor toward the swim target, and the distance at which a new target is picked.
    static constexpr float kTurnFactor = 0.04f;
    static constexpr float kArriveDistance = 0.5f;
    /// Per-frame turn factor toward or away from the player while charging or leaving, and the reach of a charge.
    static constexpr float kChargeTurnFactor = 0.05f;
    static constexpr float kAttackReach = 3.f;
    /// Seconds of the speed burst kept up while charging.
    static constexpr float kChargeBurst = 1.f;
    /// Strength above which a fish shot beside this one may charge, and the chance it does.
    static constexpr int kChargeStrength = 50;
    static constexpr int kChargeChance = 50;
    /// Seconds of the attack turn, and from the attack to the fish's removal.
    static constexpr float kAttackTurn = 0.2f;
    /// Share of the fish box a start point is drawn from (its middle).
    static constexpr float kStartShare = 0.6f;
    /// Sinking of a dead fish: the wait, the depth and the time.
    static constexpr float kSinkWait = 3.f;
    static constexpr float kSinkDepth = 3.f;
    static constexpr float kSinkTime = 4.f;
    /// Seconds before the bar hides, and of the closing wait.
    static constexpr float kBarHideWait = 1.f;
    static constexpr float kCloseUIWait = 0.5f;

    // Fields set on the template.
    /// Holder object of the model.
    engine::Ref<engine::GameObject> modelfather;
    /// The base animator controller of fish (its clips "1" and "2" are replaced by the fish's swim clip).
    std::shared_ptr<engine::AnimatorController> anmmodel;
    /// The head collider object.
    engine::Ref<engine::GameObject> head;
    /// Object with the hit particle system.
    engine::Ref<engine::GameObject> particle;
    /// Swim and death sound sources.
    engine::Ref<engine::AudioSource> swimaudio;
    engine::Ref<engine::AudioSource> dieaudio;
    /// Clip played on the target's own source at death.
    std::shared_ptr<engine::AudioClip> deathSound;
    /// Speeds: wandering, fleeing, and the animator speed per unit of speed.
    float wanderSpeed = 1.f;
    float fleeSpeed = 2.f;
    float flyspeedwithflyanispeed = 1.f;
    /// Forward speed, recomputed every frame.
    float swimspeed = 1.f;
    /// The bullet stuck in a shot duck or hummingbird.
    engine::Ref<engine::GameObject> sword;
    /// Bullets stuck in a target board.
    std::vector<engine::Ref<engine::GameObject>> swords;
    /// Display name of a parachute crate.
    std::string baziMingcheng;
    /// Index given by the spawner.
    int fishIndex = 0;
    /// Empty aim marker, a child made when the target is created.
    engine::Ref<engine::GameObject> lookatobj;

    /// The table id is the target fact's, not the engine object's own id.
    using TargetFacts::id_;

    // Fields set by the spawner (besides the target facts).
    float size = 1.f;
    float atkRatio = 0;
    float fleepRatio = 0;
    /// The animal row.
    MyEnemyData data;
    engine::Vector3 centerPos{0.f};
    float minflyLength = 0, maxflyLength = 0;

    // Run-time state.
    fish_state staten = fish_state::swim;
    /// Seconds of speed burst left.
    float addspeedtime = 0;
    /// Drifting forward after death.
    bool deathMove = false;
    bool isDeath = false;
    /// The current swim target.
    engine::Vector3 nextv3{0.f};
    /// The last ray hit.
    engine::RaycastHit behit;
    /// Rigid body added at death.
    engine::Ref<engine::Rigidbody> rig;
    /// Animator added to the model holder.
    engine::Ref<engine::Animator> anm;
    /// The target's own animator, cached at first activation.
    engine::Ref<engine::Animator> animator;
    /// The model's material.
    std::shared_ptr<engine::Material> mat;
    /// The fish box, found at each pick.
    engine::Ref<engine::GameObject> scene;
    /// Set while no attack message is pending.
    bool holdrunmessage = true;

    const char *TypeName() const override { return "BirdBase"; }

    /// Stores the table values.
    void SetBirdEnemyData(int score, int fleeHp, int atkHp, int maxHp, int id, float size, float atkRatio,
                          float fleepRatio);
    /// Stores the row and the ring values, builds the model and starts swimming.
    void SetBird(const MyEnemyData &data, float minLength, float maxLength, engine::Vector3 centerPos, float height,
                 float angleRange, float minflyLength, float maxflyLength, float PlayerYRotation,
                 std::function<void()> attackEvent);
    /// Fills the hit points and starts the swim start-up.
    void Init();

    float currentflyspeed() const { return currentflyspeed_; }
    /// Sets the speed; the model animator's "flyspeed" follows.
    void currentflyspeed(float v);

    // IDisableAnimals, IShowEnemyInfo, IEnemyFlee.
    void DisableSelf() override;
    /// The row's English name in upper case, a line feed, its value.
    std::string GetInfo() override;
    void EnemyFlee() override;
    // IEnemyInfo, the facts read from the row (else from the stored row).
    std::string chineseName() const override;
    std::string englishName() const override;
    int money() const override;
    std::string describe() const override;
    bool isbird() const override;
    std::string prefabName() const override;
    // IShowBloodUI: closing also names the model in the log.
    void CloseUI() override;

    /// A bullet's hit with `power` (double for the head) and the ray that found it.
    virtual void Attacked(int power, const engine::RaycastHit &hit);
    /// A random point of the fish box.
    virtual engine::Vector3 getwanderpositioninscene();
    /// Pays the value and lets the fish fall out of its holder (the first call only).
    virtual void Death();
    /// Sets the swim target.
    virtual void AddNextWanderPoint(engine::Vector3 point);
    /// Sets the swim target.
    virtual void ResetWanderPoint(engine::Vector3 point);
    /// A bullet's kill of a ride target; nothing for a fish.
    virtual void Die();

    /// Destroys the bullets stuck in `swords` and clears the list.
    void ClearAllSwods();

    /// A part of this target was shattered into `pieces` by a shot: the part comes back and the pieces go when the
    /// pool hands the target out again.
    void KeepShattered(engine::GameObject &part, const std::vector<engine::Ref<engine::GameObject>> &pieces);
    /// The pool's lease of this target (0 when it is not pooled).
    std::uint64_t Lease() const;
    /// Handed out again by the pool: its tweens stopped, its shattered parts back and their pieces gone.
    void ResetStatus() override;
    /// Schedules the by-name delayed "Wait2Huishou" for this lease only.
    void InvokeHuishou(float delay);
    /// True when the pending "Wait2Huishou" belongs to the lease the target is in now.
    bool HuishouOnOwnLease() const;

    // Reactions and helpers the shipped stages do not reach.
    /// Another fish was shot: a speed burst, a new point, and a strong fish may charge the player.
    void otherFishBeHit();
    /// Starts charging the player.
    void atktoplayer();
    /// Starts leaving the player, back to swimming past the far edge of the fish box.
    void fleeptoplayer();
    /// The charge lands (once): the attack message, then the fish is removed and the attack event runs.
    void attack();
    /// A random point in the middle of the fish box.
    engine::Vector3 getstartposition();
    /// A random point of the fish box.
    engine::Vector3 GetWanderPosition();
    /// Waits, then sinks the fish below where it floats.
    engine::Routine DeathThenDown();
    /// Waits, then hides the health bar.
    engine::Routine WaitBloodUIIE();
    /// Waits and does nothing else.
    engine::Routine closeUI();
    /// The point at `t` of the quadratic curve a, b, c on x and z, at a's height.
    static engine::Vector3 BesselPoint(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, float t);
    /// An angle in degrees put into [0, 360).
    static float ClampAngle(float angle);
    /// A value put into [0, 1].
    static float clamp(float value);
    /// Plays an audio source unless it is playing, or stops it.
    static void playsound(engine::AudioSource *source);
    static void stopsound(engine::AudioSource *source);

    template <class F> void Fields(F &f) {
        f("modelfather", modelfather);
        f("anmmodel", anmmodel);
        f("head", head);
        f("particle", particle);
        f("swimaudio", swimaudio);
        f("dieaudio", dieaudio);
        f("deathSound", deathSound);
        f("bloodUI", bloodUI);
        f("wanderSpeed", wanderSpeed);
        f("fleeSpeed", fleeSpeed);
        f("flyspeedwithflyanispeed", flyspeedwithflyanispeed);
        f("swimspeed", swimspeed);
        f("sword", sword);
        f("swords", swords);
        f("baziMingcheng", baziMingcheng);
        f("fishIndex", fishIndex);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

  protected:
    /// The first activation: a first swim target and the own animator cached.
    void FirstActivation();
    /// The fish's per-frame motion.
    void Swim(float dt);

  private:
    void setfish();
    void setCollider(engine::Transform &node);
    engine::Routine StartSwim();
    engine::Routine BackToFly();
    engine::Routine AttackLands();
    /// Swims toward the player (or away from them) and ends the charge or the retreat.
    void ChargeStep(float dt);
    void RetreatStep(float dt);
    /// Turns toward `point` by `factor` of the way and swims forward.
    void TurnAndSwim(engine::Vector3 point, float factor, float dt);
    /// A random point of the fish box, each axis drawn within `share` of its size.
    engine::Vector3 PointInBox(float share);

    float currentflyspeed_ = 0;
    std::uint64_t huishouLease_ = 0;
    std::vector<engine::Ref<engine::GameObject>> shatteredParts_, fragments_;
    std::shared_ptr<engine::AnimatorOverrideController> override_;
};

} // namespace game
