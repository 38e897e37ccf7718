// One ground animal of a stage: wanders in a sector in front of the player, takes hits, flees, charges or dies.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/stage/AnimalState.h"
#include "game/stage/GroundAniMovement.h"
#include "game/stage/GroundAniTriggerQueue.h"
#include "game/stage/IDisableAnimals.h"
#include "game/stage/IEnemyFlee.h"
#include "game/stage/IEnemyRunAttack.h"
#include "game/stage/IEnemyState.h"
#include "game/stage/IShowEnemyInfo.h"
#include "game/stage/TargetFacts.h"

namespace game {

struct MyEnemyData;

/// The behaviour of one ground animal: a navigation agent with a state machine, damage rules and an animation queue.
class GroundAniBase : public engine::Behaviour,
                      public IDisableAnimals,
                      public IShowEnemyInfo,
                      public IEnemyFlee,
                      public IEnemyRunAttack,
                      public IEnemyState,
                      public TargetFacts {
  public:
    /// Game seconds between the first hit and the reaction.
    static constexpr float kReactionDelay = 0.2f;
    /// Stopping distance while wandering or fleeing, and while charging.
    static constexpr float kStopDistance = 2.f;
    static constexpr float kChargeStopDistance = 5.f;
    /// Speed factor of a small companion.
    static constexpr float kSmallSpeed = 0.6f;
    /// Fixed steps the queue waits for a fired trigger to take effect (a hit clip's Pause event, or a transition)
    /// before it goes on; a model whose controller never answers would otherwise hold its queue for ever.
    static constexpr int kMaxTriggerWaitSteps = 100;
    /// Fixed steps a hit clip may hold the queue between Pause and Restart before the queue restarts itself.
    static constexpr int kMaxHitHoldSteps = 250;
    /// The six triggers of every ground-animal controller (GroundAniTriggers.h).
    static const std::vector<std::string> &AllTriggers();

    // Fields set on the template.
    bool notHaveHitedAni = false;
    bool notHaveIdleAni = false;
    bool notHaveAttackAni = false;
    engine::Ref<engine::AudioSource> footStepAudio;
    engine::Ref<engine::AudioSource> otherAudio;
    std::shared_ptr<engine::AudioClip> randomRoar, hitedSound, deathSound, attackSound, footStepSound;
    float wanderSpeed = 2.f;
    float fleeSpeed = 6.f;
    float wanderAniSpeedRatio = 1.f;
    float fleeAniSpeedRatio = 1.f;

    /// The table id is the target fact's, not the engine object's own id.
    using TargetFacts::id_;

    // Fields set by the spawner (besides the target facts).
    bool isSmall = false;
    float bodyscale = 1.f;
    engine::Vector3 PlayerPos{0.f};
    float maxMoveLength = 0, minMoveLength = 0;

    // Run-time state.
    bool act = false;
    bool stopstate = false;
    bool holdrunmessage = false;
    bool startAttackedIE = false;
    float angleMovein = 5.f;
    bool searching = false;
    std::vector<engine::Vector3> poss;
    bool hitRange = false;
    bool inrange = false;
    std::vector<std::string> Triggers;
    std::string nowtrigger;
    bool inAttackAni = false;

    const char *TypeName() const override { return "GroundAniBase"; }

    /// Stores the table values and fills the hit points.
    void SetEnemyData(int score, int fleeHp, int atkHp, int maxHp, int id, bool isSmall, float bodyscale);
    /// Stores the band, the player's point and yaw, and the step limits of wandering.
    void SetPosData(float minLength, float maxLength, engine::Vector3 PlayerPos, float PlayerYRotation, int angleRange,
                    int maxMoveLength, int minMoveLength);
    /// Places the animal, sets up its agent and starts wandering; `attackEvent` ends the stage when its attack lands.
    void Init(engine::Vector3 groundPos, std::function<void()> attackEvent);

    // IDisableAnimals, IShowEnemyInfo, IEnemyFlee, IEnemyRunAttack.
    void DisableSelf() override;
    std::string GetInfo() override;
    void EnemyFlee() override;
    void EnemyRunAttack() override;
    // IEnemyInfo, the facts read from the row.
    std::string chineseName() const override;
    std::string englishName() const override;
    int money() const override;
    std::string describe() const override;
    bool isbird() const override;
    std::string prefabName() const override;
    // IEnemyState.
    AnimalState CurrentState() const override { return state_; }
    bool ChangeState(AnimalState s) override;

    /// A bullet's hit with `power` (double for a head hit).
    virtual void Attacked(int power);

    /// Asks the agent for a path; false when refused.
    bool SetDestination(engine::Vector3 pos);
    /// Stops the agent where it stands.
    void StopNav();
    /// Queues an animator trigger and switches the footsteps.
    void SetTrigger(const std::string &trigger);
    /// Animation events of the hit clip.
    void Pause();
    void Restart();
    /// Arrival at the requested point.
    void OnReachPoint();
    /// The next wander point (a ground point in world space; (2000, 2000, 2000) when no ground lies below it).
    engine::Vector3 GetWanderPosition(bool min2 = false);

    template <class F> void Fields(F &f) {
        f("notHaveHitedAni", notHaveHitedAni);
        f("notHaveIdleAni", notHaveIdleAni);
        f("notHaveAttackAni", notHaveAttackAni);
        f("footStepAudio", footStepAudio);
        f("otherAudio", otherAudio);
        f("randomRoar", randomRoar);
        f("hitedSound", hitedSound);
        f("deathSound", deathSound);
        f("attackSound", attackSound);
        f("footStepSound", footStepSound);
        f("bloodUI", bloodUI);
        f("wanderSpeed", wanderSpeed);
        f("fleeSpeed", fleeSpeed);
        f("wanderAniSpeedRatio", wanderAniSpeedRatio);
        f("fleeAniSpeedRatio", fleeAniSpeedRatio);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    friend class GroundAniMovement;
    friend class GroundAniTriggerQueue;

    void Send(const std::string &message, engine::Object *obj = nullptr, std::optional<float> seconds = {});
    void CancelRunMessage();
    void PlayOther(const std::shared_ptr<engine::AudioClip> &clip);
    void DisableOwnColliders();
    void SetAnimatorSpeeds();
    float SpeedFactor() const { return isSmall ? kSmallSpeed : 1.f; }
    void SetAgentSpeed(float v);
    void StopRoutines();
    bool RunToAttack();
    void Attack();
    void Death();
    AnimalState ChooseAfterHit() const;

    engine::Routine Reaction();
    engine::Routine AttackSequence();
    engine::Routine Sink();

    engine::Ref<engine::NavMeshAgent> agent_;
    engine::Ref<engine::Animator> animator_;
    engine::Coroutine queueCR_, roarCR_, idleCR_;
    GroundAniMovement movement_{*this};
    GroundAniTriggerQueue queue_{*this};
};

} // namespace game
