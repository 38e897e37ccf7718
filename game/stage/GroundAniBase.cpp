/*
 * Runs one ground animal from its placement to its attack or death. Init places it and starts the
 * movement helper, whose arrivals come back through OnReachPoint, while outside requests and hits
 * enter through EnemyFlee, EnemyRunAttack and Attacked. These routes meet in ChangeState, which
 * updates state_, directs the agent and queues animator triggers. Attacking and dying set
 * stopstate and so are final. SetEnemyData and SetPosData must be called before the first walk
 * begins, because the hit points, the player's point and the step limits are read from then on.
 */
#include "game/stage/GroundAniBase.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniTriggers.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {

constexpr float kNoClipAttack = 0.2f;
constexpr float kSinkDelay = 1.f;
constexpr float kSinkDepth = 3.f;
constexpr float kSinkTime = 4.f;
constexpr float kSmallKillShare = 0.5f;

std::string VecText(const engine::Vector3 &v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

// hp against `percent` % of maxHp: negative below, 0 at, positive above. Whole numbers, so a bound such as 30 % of
// 100 is exactly 30 and an animal left with 30 hp sits on it.
int ShareOrder(int hp, int percent, int maxHp) {
    // Both products are formed in long long, so large hit points cannot overflow an int. With 29
    // hp of 90 and 33 %, 2900 is compared with 2970 and the result is -1.
    const long long scaled = 100LL * hp, bound = static_cast<long long>(percent) * maxHp;
    return (scaled > bound) - (scaled < bound);
}

} // namespace

const std::vector<std::string> &GroundAniBase::AllTriggers() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> all(groundani::kAllTriggers.begin(), groundani::kAllTriggers.end());
    return all;
}

// ---- set-up -------------------------------------------------------------------------------------------------

void GroundAniBase::Awake() {
    agent_ = GetComponent<engine::NavMeshAgent>();
    animator_ = GetComponentInChildren<engine::Animator>(true);
    if (auto *r = GetComponentInChildren<engine::Renderer>(true)) {
        body_ = &r->gameObject();
        normalmat_ = r->sharedMaterial();
    }
    // The hit clip raises these two by name to hold and release the trigger queue, so the strings
    // must match the clip's events.
    RegisterMessage("Pause", [this](const engine::MessageArg &) { Pause(); });
    RegisterMessage("Restart", [this](const engine::MessageArg &) { Restart(); });
}

// fleeHp and atkHp are percentages of maxHp, not hit points: with maxHp 200 and fleeHp 30, the
// flee bound lies at 60 hp.
void GroundAniBase::SetEnemyData(int score, int fleeHp_, int atkHp_, int maxHp_, int id, bool isSmall_,
                                 float bodyscale_) {
    score_ = score;
    fleeHp = fleeHp_;
    atkHp = atkHp_;
    maxHp = maxHp_;
    id_ = id;
    isSmall = isSmall_;
    bodyscale = bodyscale_;
    // Has to follow the maxHp assignment, or the animal would start with the earlier maximum.
    CurrentHp(maxHp);
}

void GroundAniBase::SetPosData(float minLength_, float maxLength_, engine::Vector3 PlayerPos_, float PlayerYRotation_,
                               int angleRange_, int maxMoveLength_, int minMoveLength_) {
    minLength = minLength_;
    maxLength = maxLength_;
    PlayerPos = PlayerPos_;
    PlayerYRotation = PlayerYRotation_;
    angleRange = static_cast<float>(angleRange_);
    maxMoveLength = static_cast<float>(maxMoveLength_);
    minMoveLength = static_cast<float>(minMoveLength_);
}

// The order matters. The position is set before the agent is prepared, and StartUp switches the
// agent on later, at the new place. Its closing call to OnReachPoint starts the wandering only
// because state_ is wander by then.
void GroundAniBase::Init(engine::Vector3 groundPos, std::function<void()> attackEvent_) {
    act = true;
    attackEvent = std::move(attackEvent_);
    transform().SetPosition(groundPos);
    movement_.SetUpAgent();
    StartCoroutine(movement_.StartUp());
    holdrunmessage = false;
    state_ = AnimalState::wander;
    SetAnimatorSpeeds();
}

// Clip rates are ground speed times a ratio from the template: a ratio of 0.5 at speed 6 gives 3.
void GroundAniBase::SetAnimatorSpeeds() {
    if (!animator_)
        return;
    animator_->SetFloat(groundani::kWalkSpeed, wanderAniSpeedRatio * wanderSpeed);
    animator_->SetFloat(groundani::kRunSpeed, fleeAniSpeedRatio * fleeSpeed);
}

void GroundAniBase::OnEnable() {
    SetAnimatorSpeeds();
    // Needed on every enable, since disabling ends the queue's routine and SetTrigger alone only
    // adds entries.
    queueCR_ = StartCoroutine(queue_.Run());
}

void GroundAniBase::OnDisable() {
    // Routines of a disabled behaviour stop by themselves; forget the handles.
    queueCR_ = {};
    roarCR_ = {};
    idleCR_ = {};
}

// An animal removed in mid-charge still has to take back its "runtoattack" message.
// CancelRunMessage would reach for GameManager::Instance() without asking whether one exists, so
// the check is made here.
void GroundAniBase::OnDestroy() {
    if (holdrunmessage && GameManager::HasInstance()) {
        holdrunmessage = false;
        Send("cancelruntoattack");
    }
}

// ---- facts --------------------------------------------------------------------------------------------------

std::string GroundAniBase::chineseName() const { return Row() ? Row()->chineseName : std::string(); }
std::string GroundAniBase::englishName() const { return Row() ? Row()->englishName : std::string(); }
std::string GroundAniBase::describe() const { return Row() ? Row()->describe : std::string(); }
bool GroundAniBase::isbird() const { return Row() && Row()->bird; }
std::string GroundAniBase::prefabName() const { return Row() ? Row()->name : std::string(); }

// The cast drops the fraction: a small animal with bodyscale 0.75 and a row value of 50 is worth
// 37. Without a row the worth is 0.
int GroundAniBase::money() const {
    int m = Row() ? Row()->money : 0;
    return isSmall ? static_cast<int>(bodyscale * static_cast<float>(m)) : m;
}

std::string GroundAniBase::GetInfo() { return InfoText(isSmall ? "  (little)\n" : "\n"); }

// ---- requests from outside ------------------------------------------------------------------------------------

void GroundAniBase::DisableSelf() {
    act = false;
    if (auto *c = GetComponent<engine::CapsuleCollider>())
        c->SetEnabled(false);
    if (auto *s = GetComponent<engine::SphereCollider>())
        s->SetEnabled(false);
}

// Only a wandering animal answers; one already charging, fleeing or hit keeps its course. With
// atkHp 30, fleeHp 60 and maxHp 100, 45 hp gives flee, while 80 hp and 20 hp both give run.
void GroundAniBase::EnemyFlee() {
    if (state_ != AnimalState::wander)
        return;
    const int a = ShareOrder(currentHp_, atkHp, maxHp), f = ShareOrder(currentHp_, fleeHp, maxHp);
    if (fleeHp > atkHp) {
        ChangeState(a > 0 && f < 0 ? AnimalState::flee : AnimalState::run);
    } else {
        ChangeState(f <= 0 ? AnimalState::flee : AnimalState::run);
    }
}

void GroundAniBase::EnemyRunAttack() {
    if (state_ == AnimalState::wander)
        ChangeState(AnimalState::runtoattack);
}

// Damage is booked at once, but the reaction is shared: further hits within kReactionDelay only
// lower the hit points. Three quick hits of 20 on 100 hp are answered once, at 40 hp.
void GroundAniBase::Attacked(int power) {
    if (state_ == AnimalState::attacking || state_ == AnimalState::die)
        return;
    CurrentHp(currentHp_ - power);
    if (!startAttackedIE)
        StartCoroutine(Reaction());
}

engine::Routine GroundAniBase::Reaction() {
    startAttackedIE = true;
    co_await engine::WaitForSeconds(kReactionDelay);
    if (currentHp_ < 0)
        CurrentHp(0);
    if (currentHp_ <= 0) {
        ChangeState(AnimalState::die);
    } else {
        // This state lasts only until the following call. It serves to queue the hit trigger and
        // play the sound before the chosen state queues its own trigger.
        ChangeState(AnimalState::attacked);
        ChangeState(ChooseAfterHit());
    }
    startAttackedIE = false;
}

// The lower bound is tested first and includes its own value; the upper one does not. With maxHp
// 100, atkHp 30 and fleeHp 60, 30 hp charges, 45 flees and 60 runs. With the two bounds swapped,
// 30 hp flees, 45 charges and 60 runs. Equal bounds leave only flee or run.
AnimalState GroundAniBase::ChooseAfterHit() const {
    const int a = ShareOrder(currentHp_, atkHp, maxHp), f = ShareOrder(currentHp_, fleeHp, maxHp);
    if (atkHp < fleeHp) {
        if (a <= 0)
            return AnimalState::runtoattack;
        if (f < 0)
            return AnimalState::flee;
        return AnimalState::run;
    }
    if (f <= 0)
        return AnimalState::flee;
    if (a < 0)
        return AnimalState::runtoattack;
    return AnimalState::run;
}

// ---- state machine --------------------------------------------------------------------------------------------

void GroundAniBase::Send(const std::string &message, engine::Object *obj, std::optional<float> seconds) {
    GameManager::Instance().SendMyMessage(message, obj, seconds);
}

// holdrunmessage pairs the messages: one cancel for each "runtoattack" sent, and none if no charge
// is being held.
void GroundAniBase::CancelRunMessage() {
    if (!holdrunmessage)
        return;
    holdrunmessage = false;
    Send("cancelruntoattack");
}

void GroundAniBase::StopRoutines() {
    if (roarCR_)
        StopCoroutine(roarCR_);
    if (idleCR_)
        StopCoroutine(idleCR_);
    roarCR_ = {};
    idleCR_ = {};
}

// The message goes out and the roar and idle waits stop even when stopstate then refuses the
// change. False means a refusal or a movement that could not start; after a rejected destination
// the nested call has already tried to switch to still.
bool GroundAniBase::ChangeState(AnimalState s) {
    Send("changestate", this);
    StopRoutines();
    if (stopstate)
        return false;
    switch (s) {
    case AnimalState::wander:
        state_ = AnimalState::wander;
        return movement_.Walk();
    case AnimalState::flee:
        state_ = AnimalState::flee;
        return movement_.Flee();
    case AnimalState::runtoattack:
        // RunToAttack sets state_ itself, once the agent has accepted the path.
        return RunToAttack();
    case AnimalState::attacking:
        // Raised first, so a hit reaction still waiting cannot pull the animal out of its attack.
        stopstate = true;
        state_ = AnimalState::attacking;
        // Attack calls StopNav, which needs the agent on the mesh, so the agent is switched off
        // only afterwards.
        Attack();
        if (agent_)
            agent_->SetEnabled(false);
        return true;
    case AnimalState::die:
        stopstate = true;
        state_ = AnimalState::die;
        StopNav();
        if (agent_)
            agent_->SetEnabled(false);
        Death();
        return true;
    case AnimalState::still:
        SetTrigger(groundani::kIdle);
        StopNav();
        state_ = AnimalState::still;
        return true;
    case AnimalState::run:
        state_ = AnimalState::run;
        return movement_.Run();
    case AnimalState::attacked:
        state_ = AnimalState::attacked;
        if (!notHaveHitedAni)
            SetTrigger(groundani::kAttacked);
        PlayOther(hitedSound);
        return true;
    }
    return false;
}

// Roars, hits, attacks and death share one source, so a newer sound cuts off the older one.
void GroundAniBase::PlayOther(const std::shared_ptr<engine::AudioClip> &clip) {
    if (!clip || !otherAudio)
        return;
    otherAudio->Stop();
    otherAudio->clip = clip;
    otherAudio->Play();
}

void GroundAniBase::DisableOwnColliders() {
    if (auto *c = GetComponent<engine::CapsuleCollider>())
        c->SetEnabled(false);
    if (auto *s = GetComponentInChildren<engine::SphereCollider>(true))
        s->SetEnabled(false);
}

bool GroundAniBase::RunToAttack() {
    engine::Vector3 here = transform().position();
    // The look target takes the animal's own height, so the body turns without tilting.
    transform().LookAt(engine::Vector3(PlayerPos.x, here.y, PlayerPos.z));
    if (!SetDestination(PlayerPos)) {
        ChangeState(AnimalState::still);
        engine::Debug::LogError("run to attack set destination false");
        return false;
    }
    SetTrigger(groundani::kRun);
    state_ = AnimalState::runtoattack;
    OpenUI();
    // A repeated charge order while the first is still held sends no second message.
    if (!holdrunmessage) {
        holdrunmessage = true;
        Send("runtoattack");
    }
    // The charge counts as arrived within 5 units of its target. GetWanderPosition and Flee put
    // the shorter distance back.
    if (agent_)
        agent_->SetStoppingDistance(kChargeStopDistance);
    return true;
}

void GroundAniBase::Attack() {
    CancelRunMessage();
    PlayOther(attackSound);
    if (!notHaveAttackAni)
        SetTrigger(groundani::kAttack);
    DisableOwnColliders();
    StopNav();
    engine::Debug::Log(fmt::format("log act attacked : {}    {}", name(), transform().GetSiblingIndex()));
    StartCoroutine(AttackSequence());
}

engine::Routine GroundAniBase::AttackSequence() {
    if (notHaveAttackAni) {
        Send("attack", &transform(), kNoClipAttack);
        co_await engine::WaitForSeconds(kNoClipAttack);
    } else {
        // Gives the queue time to fire the attack trigger before the clip length is read.
        co_await engine::WaitForEndOfFrame();
        co_await engine::WaitForFixedUpdate();
        float length = animator_ ? animator_->GetCurrentAnimatorStateInfo(0).length : 0.f;
        Send("attack", &transform(), length);
        // The first reading may still belong to the clip being left, so the length is read again
        // two frames later, and that value sets the wait.
        co_await engine::WaitForEndOfFrame();
        co_await engine::WaitForEndOfFrame();
        length = animator_ ? animator_->GetCurrentAnimatorStateInfo(0).length : 0.f;
        co_await engine::WaitForSeconds(length);
    }
    // Calling an empty std::function would throw.
    if (attackEvent)
        attackEvent();
}

void GroundAniBase::Death() {
    CancelRunMessage();
    DisableOwnColliders();
    PlayOther(deathSound);
    const int rowMoney = Row() ? Row()->money : 0;
    // A small animal pays half the row value whatever its bodyscale, with the fraction dropped: 45
    // pays 22.
    const int v = isSmall ? static_cast<int>(kSmallKillShare * static_cast<float>(rowMoney)) : rowMoney;
    PayKill(v);
    SetTrigger(groundani::kDie);
    StartCoroutine(Sink());
}

// The clip length is read after the delay, when the die trigger has had time to act. With a 2 s
// clip the body starts to sink after 3 s and is down after 7 s.
engine::Routine GroundAniBase::Sink() {
    co_await engine::WaitForSeconds(kSinkDelay);
    if (bloodUI)
        bloodUI->gameObject().SetActive(false);
    float length = animator_ ? animator_->GetCurrentAnimatorStateInfo(0).length : 0.f;
    co_await engine::WaitForSeconds(length);
    engine::DOMoveY(transform(), transform().position().y - kSinkDepth, kSinkTime);
}

void GroundAniBase::OnReachPoint() {
    switch (state_) {
    case AnimalState::attacking:
        engine::Debug::LogError("attacking  state cant reach here");
        break;
    case AnimalState::attacked:
        engine::Debug::LogError("attacked state cant reach here");
        break;
    case AnimalState::die:
        engine::Debug::LogError("die state cant reach here");
        break;
    case AnimalState::runtoattack: {
        engine::Vector3 dest = agent_ ? agent_->destination() : PlayerPos;
        if (act || dest != PlayerPos) {
            float remaining = agent_ ? agent_->remainingDistance() : 0.f;
            float stopping = agent_ ? agent_->stoppingDistance() : 0.f;
            engine::Debug::Log(fmt::format("{} __ {}  playerpos: {}  animalpos: {}   targetpos: {}", remaining,
                                           stopping, VecText(PlayerPos), VecText(transform().position()),
                                           VecText(dest)));
            for (const auto &p : poss)
                engine::Debug::Log(VecText(p));
            ChangeState(AnimalState::attacking);
        } else {
            ChangeState(AnimalState::still);
        }
        break;
    }
    default:
        break;
    }
    // state_ is read afresh after the switch, so a charge that has just ended in still goes on to
    // Wander in the same call.
    if (state_ == AnimalState::wander || state_ == AnimalState::still || state_ == AnimalState::run)
        movement_.Wander();
    // Tested after the Wander check, so an animal at the end of its flight stays still instead of
    // wandering off at once.
    if (state_ == AnimalState::flee)
        ChangeState(AnimalState::still);
}

// ---- movement -------------------------------------------------------------------------------------------------

// ---- movement and animation queue -------------------------------------------------------------------------------

bool GroundAniBase::SetDestination(engine::Vector3 pos) { return movement_.SetDestination(pos); }

void GroundAniBase::StopNav() { movement_.StopNav(); }

engine::Vector3 GroundAniBase::GetWanderPosition(bool min2) { return movement_.GetWanderPosition(min2); }

void GroundAniBase::Update() { movement_.Step(); }

// Only queues the trigger; the animator changes when the queue reaches it.
void GroundAniBase::SetTrigger(const std::string &trigger) { queue_.Push(trigger); }

void GroundAniBase::Pause() { queue_.Pause(); }

void GroundAniBase::Restart() { queue_.Restart(); }

void GroundAniBase::SetAgentSpeed(float v) {
    if (agent_)
        agent_->SetSpeed(v);
}

} // namespace game
