#include "game/stage/GroundAniBase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/tables/MyData.h"
#include "game/foundation/util/Line.h"
#include "game/foundation/util/MyTools.h"
#include "game/stage/GameManager.h"
#include "game/stage/NightVisionLook.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {

constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.f;
constexpr float kRad2Deg = 180.f / std::numbers::pi_v<float>;
constexpr float kAgentTurn = 1000.f;
constexpr float kAgentAcceleration = 1000.f;
constexpr float kStartUpWait = 0.5f;
constexpr float kRoarMin = 2.f, kRoarMax = 4.f;
constexpr int kRoarChance = 4; // one roar in this many waits
constexpr float kIdleMin = 3.f, kIdleMax = 8.f;
constexpr float kNoClipAttack = 0.2f;
constexpr float kSinkDelay = 1.f;
constexpr float kSinkDepth = 3.f;
constexpr float kSinkTime = 4.f;
constexpr float kSmallKillShare = 0.5f;
constexpr float kFleeStep = 2.f;
constexpr int kMaxFleeSteps = 100000;
constexpr float kRayHeight = 2000.f;
constexpr float kRayLength = 10000.f;
const engine::Vector3 kNoGround{2000.f, 2000.f, 2000.f};

float Wrap360(float a) {
    if (a < 0)
        a += 360.f;
    if (a >= 360.f)
        a -= 360.f;
    return a;
}

// Bearing from `from` to `to` on the ground plane, degrees clockwise from +z, in [0, 360).
float GroundBearing(glm::vec2 from, glm::vec2 to) {
    return Wrap360(std::atan2(to.x - from.x, to.y - from.y) * kRad2Deg);
}

std::string RayText(glm::vec2 p, float theta) {
    if (theta == 0.f)
        return fmt::format("x={:.6f}({:.6f},*)", p.x, p.y);
    if (theta == 180.f)
        return fmt::format("x={:.6f}(-*,{:.6f})", p.x, p.y);
    float k = std::tan((90.f - theta) * kDeg2Rad);
    float b = p.y - k * p.x;
    if (theta < 180.f)
        return fmt::format("y={:.6f}x+{:.6f}({:.6f},*)", k, b, p.x);
    return fmt::format("y={:.6f}x+{:.6f}(-*,{:.6f})", k, b, p.x);
}

std::string SegmentText(glm::vec2 a, glm::vec2 p) {
    if (a.x != p.x) {
        float k = (a.y - p.y) / (a.x - p.x);
        float b = p.y - p.x * k;
        return fmt::format("y={:.6f}x+{:.6f}({:.6f},{:.6f})", k, b, std::min(a.x, p.x), std::max(a.x, p.x));
    }
    return fmt::format("x={:.6f}({:.6f},{:.6f})", a.x, std::min(a.y, p.y), std::max(a.y, p.y));
}

const char *JoinName(LineJoinState s) {
    switch (s) {
    case LineJoinState::join:
        return "join";
    case LineJoinState::stack:
        return "stack";
    default:
        return "not_join";
    }
}

std::string VecText(const engine::Vector3 &v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

} // namespace

const std::vector<std::string> &GroundAniBase::AllTriggers() {
    static const std::vector<std::string> all{"idel", "walk", "run", "die", "attack", "attacked"};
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
    RegisterMessage("Pause", [this](const engine::MessageArg &) { Pause(); });
    RegisterMessage("Restart", [this](const engine::MessageArg &) { Restart(); });
}

void GroundAniBase::SetEnemyData(int score, int fleeHp_, int atkHp_, int maxHp_, int id, bool isSmall_,
                                 float bodyscale_) {
    score_ = score;
    fleeHp = fleeHp_;
    atkHp = atkHp_;
    maxHp = maxHp_;
    id_ = id;
    isSmall = isSmall_;
    bodyscale = bodyscale_;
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

void GroundAniBase::Init(engine::Vector3 groundPos, std::function<void()> attackEvent_) {
    act = true;
    attackEvent = std::move(attackEvent_);
    transform().SetPosition(groundPos);
    if (agent_) {
        agent_->SetEnabled(false);
        agent_->SetAngularSpeed(kAgentTurn);
        agent_->SetAcceleration(kAgentAcceleration);
        agent_->SetStoppingDistance(kStopDistance);
        agent_->SetSpeed(0.f);
    }
    StartCoroutine(StartUp());
    holdrunmessage = false;
    state_ = AnimalState::wander;
    SetAnimatorSpeeds();
}

engine::Routine GroundAniBase::StartUp() {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForFixedUpdate();
    if (agent_)
        agent_->SetEnabled(true);
    co_await engine::WaitForSeconds(kStartUpWait);
    OnReachPoint();
}

void GroundAniBase::SetAnimatorSpeeds() {
    if (!animator_)
        return;
    animator_->SetFloat("walkspeed", wanderAniSpeedRatio * wanderSpeed);
    animator_->SetFloat("runspeed", fleeAniSpeedRatio * fleeSpeed);
}

void GroundAniBase::OnEnable() {
    SetAnimatorSpeeds();
    queueCR_ = StartCoroutine(TriggerQueue());
}

void GroundAniBase::OnDisable() {
    // Routines of a disabled behaviour stop by themselves; forget the handles.
    queueCR_ = {};
    roarCR_ = {};
    idleCR_ = {};
}

void GroundAniBase::OnDestroy() {
    if (holdrunmessage && GameManager::HasInstance()) {
        holdrunmessage = false;
        Send("cancelruntoattack");
    }
}

// ---- facts --------------------------------------------------------------------------------------------------

const MyEnemyData *GroundAniBase::Row() const { return MyData::GetEnemyDataByID(id_); }

void GroundAniBase::CurrentHp(int v) {
    currentHp_ = v;
    if (bloodUI && maxHp != 0)
        bloodUI->SetBlood(static_cast<float>(v) / static_cast<float>(maxHp));
}

std::string GroundAniBase::chineseName() const { return Row() ? Row()->chineseName : std::string(); }
std::string GroundAniBase::englishName() const { return Row() ? Row()->englishName : std::string(); }
std::string GroundAniBase::describe() const { return Row() ? Row()->describe : std::string(); }
bool GroundAniBase::isbird() const { return Row() && Row()->bird; }
std::string GroundAniBase::prefabName() const { return Row() ? Row()->name : std::string(); }

int GroundAniBase::money() const {
    int m = Row() ? Row()->money : 0;
    return isSmall ? static_cast<int>(bodyscale * static_cast<float>(m)) : m;
}

std::string GroundAniBase::GetInfo() {
    std::string name = englishName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name + (isSmall ? "  (little)\n" : "\n") + std::to_string(money());
}

void GroundAniBase::OpenUI() {
    if (bloodUI)
        bloodUI->Open();
}

void GroundAniBase::CloseUI() {
    if (bloodUI)
        bloodUI->Close();
}

std::shared_ptr<engine::Material> GroundAniBase::normalmat() { return normalmat_; }

std::shared_ptr<engine::Material> GroundAniBase::nightvisionmat() {
    if (!nightvisionmat_)
        nightvisionmat_ = nightvision::MakeMaterial(normalmat_);
    return nightvisionmat_;
}

engine::GameObject *GroundAniBase::body() { return body_.Get(); }

void GroundAniBase::TurnToNightVisionMode() { nightvision::Wear(body_.Get(), nightvisionmat()); }

void GroundAniBase::TurnToNormalMode() { nightvision::Wear(body_.Get(), normalmat_); }

// ---- requests from outside ------------------------------------------------------------------------------------

void GroundAniBase::DisableSelf() {
    act = false;
    if (auto *c = GetComponent<engine::CapsuleCollider>())
        c->SetEnabled(false);
    if (auto *s = GetComponent<engine::SphereCollider>())
        s->SetEnabled(false);
}

void GroundAniBase::EnemyFlee() {
    if (state_ != AnimalState::wander)
        return;
    float A = static_cast<float>(atkHp) / 100.f * static_cast<float>(maxHp);
    float F = static_cast<float>(fleeHp) / 100.f * static_cast<float>(maxHp);
    float hp = static_cast<float>(currentHp_);
    if (fleeHp > atkHp) {
        ChangeState(A < hp && hp < F ? AnimalState::flee : AnimalState::run);
    } else {
        ChangeState(hp <= F ? AnimalState::flee : AnimalState::run);
    }
}

void GroundAniBase::EnemyRunAttack() {
    if (state_ == AnimalState::wander)
        ChangeState(AnimalState::runtoattack);
}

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
        ChangeState(AnimalState::attacked);
        ChangeState(ChooseAfterHit());
    }
    startAttackedIE = false;
}

AnimalState GroundAniBase::ChooseAfterHit() const {
    float A = static_cast<float>(atkHp) / 100.f * static_cast<float>(maxHp);
    float F = static_cast<float>(fleeHp) / 100.f * static_cast<float>(maxHp);
    float hp = static_cast<float>(currentHp_);
    if (atkHp < fleeHp) {
        if (hp <= A)
            return AnimalState::runtoattack;
        if (hp < F)
            return AnimalState::flee;
        return AnimalState::run;
    }
    if (hp <= F)
        return AnimalState::flee;
    if (hp < A)
        return AnimalState::runtoattack;
    return AnimalState::run;
}

// ---- state machine --------------------------------------------------------------------------------------------

void GroundAniBase::Send(const std::string &message, engine::Object *obj, std::optional<float> seconds) {
    GameManager::Instance().SendMyMessage(message, obj, seconds);
}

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

bool GroundAniBase::ChangeState(AnimalState s) {
    Send("changestate", this);
    StopRoutines();
    if (stopstate)
        return false;
    switch (s) {
    case AnimalState::wander:
        state_ = AnimalState::wander;
        return Walk();
    case AnimalState::flee:
        state_ = AnimalState::flee;
        return Flee();
    case AnimalState::runtoattack:
        return RunToAttack();
    case AnimalState::attacking:
        stopstate = true;
        state_ = AnimalState::attacking;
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
        SetTrigger("idel");
        StopNav();
        state_ = AnimalState::still;
        return true;
    case AnimalState::run:
        state_ = AnimalState::run;
        return Run();
    case AnimalState::attacked:
        state_ = AnimalState::attacked;
        if (!notHaveHitedAni)
            SetTrigger("attacked");
        PlayOther(hitedSound);
        return true;
    }
    return false;
}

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
    transform().LookAt(engine::Vector3(PlayerPos.x, here.y, PlayerPos.z));
    if (!SetDestination(PlayerPos)) {
        ChangeState(AnimalState::still);
        engine::Debug::LogError("run to attack set destination false");
        return false;
    }
    SetTrigger("run");
    state_ = AnimalState::runtoattack;
    OpenUI();
    if (!holdrunmessage) {
        holdrunmessage = true;
        Send("runtoattack");
    }
    if (agent_)
        agent_->SetStoppingDistance(kChargeStopDistance);
    return true;
}

void GroundAniBase::Attack() {
    CancelRunMessage();
    PlayOther(attackSound);
    if (!notHaveAttackAni)
        SetTrigger("attack");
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
        co_await engine::WaitForEndOfFrame();
        co_await engine::WaitForFixedUpdate();
        float length = animator_ ? animator_->GetCurrentAnimatorStateInfo(0).length : 0.f;
        Send("attack", &transform(), length);
        co_await engine::WaitForEndOfFrame();
        co_await engine::WaitForEndOfFrame();
        length = animator_ ? animator_->GetCurrentAnimatorStateInfo(0).length : 0.f;
        co_await engine::WaitForSeconds(length);
    }
    if (attackEvent)
        attackEvent();
}

void GroundAniBase::Death() {
    CancelRunMessage();
    DisableOwnColliders();
    PlayOther(deathSound);
    const int rowMoney = Row() ? Row()->money : 0;
    const int v = isSmall ? static_cast<int>(kSmallKillShare * static_cast<float>(rowMoney)) : rowMoney;
    GameManager &gm = GameManager::Instance();
    gm.NowScore(gm.NowScore() + v);
    if (WaveManager::_instance && WaveManager::_instance->OnDeathEvent)
        WaveManager::_instance->OnDeathEvent(v);
    SetTrigger("die");
    StartCoroutine(Sink());
}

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
    if (state_ == AnimalState::wander || state_ == AnimalState::still || state_ == AnimalState::run)
        Wander();
    if (state_ == AnimalState::flee)
        ChangeState(AnimalState::still);
}

// ---- movement -------------------------------------------------------------------------------------------------

bool GroundAniBase::SetDestination(engine::Vector3 pos) {
    searching = true;
    poss.push_back(pos);
    return agent_ && agent_->SetDestination(pos);
}

void GroundAniBase::StopNav() {
    searching = false;
    if (agent_ && agent_->isOnNavMesh())
        agent_->SetDestination(transform().position());
}

void GroundAniBase::SetTrigger(const std::string &trigger) {
    Triggers.push_back(trigger);
    if (!footStepAudio)
        return;
    if ((trigger == "walk" || trigger == "run") && footStepSound) {
        footStepAudio->clip = footStepSound;
        footStepAudio->Play();
        footStepAudio->pitch = trigger == "walk" ? 1.f : 2.f;
    } else if (trigger != "walk" && trigger != "run") {
        footStepAudio->Stop();
    }
}

void GroundAniBase::Pause() {
    inAttackAni = true;
    SetAgentSpeed(0.f);
}

void GroundAniBase::Restart() {
    inAttackAni = false;
    SetAgentSpeed(fleeSpeed * SpeedFactor());
}

void GroundAniBase::SetAgentSpeed(float v) {
    if (agent_)
        agent_->SetSpeed(v);
}

void GroundAniBase::Update() {
    if (!agent_ || !agent_->isActiveAndEnabled() || !agent_->isOnNavMesh() || !searching || agent_->pathPending())
        return;
    if (agent_->remainingDistance() < agent_->stoppingDistance()) {
        searching = false;
        StopNav();
        try {
            OnReachPoint();
        } catch (const std::exception &e) {
            engine::Debug::LogError(fmt::format("{}: OnReachPoint: {}", name(), e.what()));
        }
    }
}

void GroundAniBase::Reverse() {
    if (!hitRange)
        return;
    engine::Vector3 e = transform().eulerAngles();
    transform().SetEulerAngles(engine::Vector3(e.x, e.y + 180.f, e.z));
}

void GroundAniBase::StartRoar() {
    if (roarCR_)
        StopCoroutine(roarCR_);
    roarCR_ = StartCoroutine(RoarWait());
}

void GroundAniBase::StartIdle() {
    if (idleCR_)
        StopCoroutine(idleCR_);
    idleCR_ = StartCoroutine(IdleWait());
}

engine::Routine GroundAniBase::RoarWait() {
    co_await engine::WaitForSeconds(engine::Random::Range(kRoarMin, kRoarMax));
    if (state_ == AnimalState::wander && engine::Random::Range(0, kRoarChance) == 0 && randomRoar)
        PlayOther(randomRoar);
}

engine::Routine GroundAniBase::IdleWait() {
    co_await engine::WaitForSeconds(engine::Random::Range(kIdleMin, kIdleMax));
    idleCR_ = {}; // from here on this routine may change the state, which stops the waits
    Reverse();
    if (roarCR_)
        StopCoroutine(roarCR_);
    roarCR_ = {};
    if (state_ != AnimalState::wander)
        co_return;
    if (SetDestination(GetWanderPosition())) {
        SetTrigger("walk");
    } else {
        ChangeState(AnimalState::still);
        engine::Debug::LogError("wander destination set false");
    }
}

void GroundAniBase::Wander() {
    if (notHaveIdleAni) {
        if (!agent_ || !agent_->isActiveAndEnabled())
            return;
        Reverse();
        if (!SetDestination(GetWanderPosition())) {
            ChangeState(AnimalState::still);
            engine::Debug::LogError("wander destination set false");
            return;
        }
        SetTrigger("walk");
        StartRoar();
        return;
    }
    SetTrigger("idel");
    StopNav();
    StopRoutines();
    StartIdle();
    StartRoar();
}

bool GroundAniBase::Walk() {
    if (!agent_ || !agent_->isActiveAndEnabled())
        return false;
    Reverse();
    engine::Debug::Log("set destination walk");
    if (!SetDestination(GetWanderPosition())) {
        ChangeState(AnimalState::still);
        engine::Debug::LogError("wander destination set false");
        return false;
    }
    SetTrigger("walk");
    StartRoar();
    return true;
}

bool GroundAniBase::Run() {
    Reverse();
    if (!SetDestination(GetWanderPosition())) {
        ChangeState(AnimalState::still);
        engine::Debug::LogError("wander destination set false");
        return false;
    }
    SetTrigger("run");
    StartRoar();
    return true;
}

bool GroundAniBase::Flee() {
    CancelRunMessage();
    if (agent_)
        agent_->SetStoppingDistance(kStopDistance);
    engine::Vector3 here = transform().position();
    transform().LookAt(engine::Vector3(PlayerPos.x, here.y, PlayerPos.z));
    engine::Vector3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles(engine::Vector3(e.x, e.y + 180.f, e.z));

    engine::Vector3 u(here.x - PlayerPos.x, 0.f, here.z - PlayerPos.z);
    if (glm::length(u) < 1e-6f) {
        // Standing on the player's point there is no "away": flee the way the animal faces.
        engine::Vector3 f = transform().forward();
        u = engine::Vector3(f.x, 0.f, f.z);
        if (glm::length(u) < 1e-6f)
            u = engine::Vector3(0.f, 0.f, 1.f);
    }
    u = glm::normalize(u);

    engine::Vector3 dest = here;
    WaveManager *spawner = WaveManager::_instance.Get();
    if (spawner && spawner->ground) {
        engine::Vector3 g = spawner->ground->position();
        auto inside = [&](const engine::Vector3 &v) {
            return v.x >= g.x - spawner->sw && v.x <= g.x + spawner->sw && v.z >= g.z - spawner->sh &&
                   v.z <= g.z + spawner->sh;
        };
        engine::Vector3 v = here;
        for (int a = 1; a <= kMaxFleeSteps; ++a) {
            v = here + u * kFleeStep * static_cast<float>(a);
            if (!inside(v))
                break;
        }
        dest = v - u * kFleeStep;
    } else {
        engine::Debug::LogError(fmt::format("{}: flee without a ground area", name()));
    }
    if (SetDestination(dest)) {
        SetTrigger("run");
        return true;
    }
    ChangeState(AnimalState::still);
    engine::Debug::LogError("flee destination set false");
    return false;
}

engine::Vector3 GroundAniBase::GetWanderPosition(bool min2) {
    hitRange = false;
    if (agent_)
        agent_->SetStoppingDistance(kStopDistance);
    const engine::Vector3 here = transform().position();
    const float d = glm::length(here - PlayerPos);
    const float mid = minLength + (maxLength - minLength) * 0.5f;
    const float half = (maxLength - minLength) * 0.5f;
    const float f = min2 ? 2.f : 1.f;
    const float length = engine::Random::Range(f * minMoveLength, maxMoveLength);
    const float ratio = half > 0 ? std::min(1.f, std::abs(d - mid) / half) : 1.f;
    const float yaw = transform().eulerAngles().y * kDeg2Rad;
    const glm::vec2 player(PlayerPos.x, PlayerPos.z);
    const glm::vec2 enemy(here.x, here.z);
    glm::vec2 p = MyTools::GetWanderPosition(d >= mid ? Dir::get_close : Dir::run_away, length, ratio,
                                             static_cast<int>(angleRange), player, enemy,
                                             glm::vec2(std::sin(yaw), std::cos(yaw)));

    const float E = Wrap360(PlayerYRotation - angleMovein);
    const float Y = Wrap360(PlayerYRotation + angleMovein);
    const float t = GroundBearing(player, p);
    const float D = GroundBearing(player, enemy);
    if (E < Y) {
        hitRange = t < E || t > Y;
        inrange = E <= D && D <= Y;
    } else {
        hitRange = Y < t && t < E;
        inrange = D <= Y || D >= E;
    }
    if (hitRange) {
        Line RE(RayText(player, E));
        Line RY(RayText(player, Y));
        if (inrange) {
            Line S(SegmentText(enemy, p));
            glm::vec2 point(0.f), any(0.f), pointY(0.f), anyY(0.f);
            LineJoinState se = MyTools::LineJoin(S, RE, point, any);
            if (se == LineJoinState::join) {
                p = point;
            } else {
                LineJoinState sy = MyTools::LineJoin(S, RY, pointY, anyY);
                if (sy == LineJoinState::join) {
                    p = pointY;
                } else {
                    engine::Debug::LogError(fmt::format("hit join not join {}{}   {}   {}   {}   {}  anyway: ({}, {})",
                                                        name(), JoinName(se), JoinName(sy), S.ToString(), RE.ToString(),
                                                        RY.ToString(), anyY.x, anyY.y));
                }
            }
        } else {
            p = MyTools::PointLineLength(RY, p) <= MyTools::PointLineLength(RE, p) ? MyTools::PointLineSymmetry(RY, p)
                                                                                   : MyTools::PointLineSymmetry(RE, p);
        }
    }
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(engine::Vector3(p.x, kRayHeight, p.y), engine::Vector3(0.f, -1.f, 0.f), hit,
                                 kRayLength))
        return hit.point;
    engine::Debug::LogError("在场景中跑出去了");
    return kNoGround;
}

// ---- animation queue ------------------------------------------------------------------------------------------

engine::Routine GroundAniBase::TriggerQueue() {
    for (;;) {
        engine::Animator *anim = animator_.Get();
        const bool inTransition = anim && anim->IsInTransition(0);
        if (!Triggers.empty() && !inAttackAni && !inTransition) {
            const float factor = SpeedFactor();
            if (nowtrigger == "run") {
                SetAgentSpeed(fleeSpeed * factor);
            } else if (nowtrigger == "walk") {
                SetAgentSpeed(wanderSpeed * factor);
            } else if (nowtrigger == "idel") {
                SetAgentSpeed(0.f);
            }
            co_await engine::WaitForEndOfFrame();
            co_await engine::WaitForFixedUpdate();
            anim = animator_.Get();
            if (anim)
                for (const std::string &t : AllTriggers())
                    anim->ResetTrigger(t);
            if (Triggers.empty())
                continue;
            if (anim && anim->GetCurrentAnimatorStateInfo(0).IsName(Triggers.front())) {
                Triggers.erase(Triggers.begin());
                continue;
            }
            nowtrigger = Triggers.front();
            Triggers.erase(Triggers.begin());
            if (!anim)
                continue;
            anim->SetTrigger(nowtrigger);
            // Bounded: a controller that never answers the trigger must not hold the queue for ever.
            for (int n = 0; n < kMaxTriggerWaitSteps; ++n) {
                bool done = nowtrigger == "attacked" ? inAttackAni : (animator_ && animator_->IsInTransition(0));
                if (done)
                    break;
                co_await engine::WaitForFixedUpdate();
            }
            continue;
        }
        if (inTransition) {
            const auto info = anim->GetAnimatorTransitionInfo(0);
            const float n = std::clamp(info.normalizedTime, 0.f, 1.f);
            const float factor = SpeedFactor();
            auto lerp = [&](float a, float b) { SetAgentSpeed((a + (b - a) * n) * factor); };
            if (info.IsName("Base Layer.idel -> Base Layer.walk")) {
                lerp(0.f, wanderSpeed);
            } else if (info.IsName("Base Layer.idel -> Base Layer.run")) {
                lerp(0.f, fleeSpeed);
            } else if (info.IsName("Base Layer.walk -> Base Layer.run")) {
                lerp(wanderSpeed, fleeSpeed);
            } else if (info.IsName("Base Layer.run -> Base Layer.walk")) {
                lerp(fleeSpeed, wanderSpeed);
            } else if (info.IsName("Base Layer.walk -> Base Layer.idel")) {
                lerp(wanderSpeed, 0.f);
            }
        }
        // A hit clip that raised Pause but never Restart would freeze the animal: give it a bounded hold.
        if (inAttackAni) {
            if (++hitHoldSteps_ > kMaxHitHoldSteps) {
                engine::Debug::LogWarning(fmt::format("{}: hit clip did not end; the animation queue goes on", name()));
                hitHoldSteps_ = 0;
                Restart();
            }
        } else {
            hitHoldSteps_ = 0;
        }
        co_await engine::WaitForFixedUpdate();
    }
}

} // namespace game
