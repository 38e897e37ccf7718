/*
 * Moves the animal by picking ground points, handing them to its navigation agent and watching for
 * arrival. SetDestination raises searching, Step polls the agent while it is up, and an arrival
 * goes to OnReachPoint, which may start the next Wander. Between walks an animal with an idle clip
 * rests in IdleWait, with RoarWait running beside it. GetWanderPosition holds targets to a sector
 * seen from the player and leaves its finding in hitRange, so Reverse has to run before the next
 * point is drawn. The state itself lives in the owning GroundAniBase.
 */
#include "game/stage/GroundAniMovement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "game/foundation/util/Line.h"
#include "game/foundation/util/MyTools.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/GroundAniTriggers.h"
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
constexpr float kFleeStep = 2.f;
constexpr int kMaxFleeSteps = 100000;
constexpr float kRayHeight = 2000.f;
constexpr float kRayLength = 10000.f;
// On the home screen the weapon box covers the middle of the view; the animals keep to a strip beside it, on the
// side each one stands, between these bearings off the player's heading (degrees).
constexpr float kHomeStripNear = 22.f, kHomeStripFar = 40.f;
const engine::Vector3 kNoGround{2000.f, 2000.f, 2000.f};

// Corrects by one turn at most, so the input must lie between -360 and 720. The tests run one
// after the other because a tiny negative such as -1e-9 rounds to 360 when the turn is added, and
// must then become 0.
float Wrap360(float a) {
    if (a < 0)
        a += 360.f;
    if (a >= 360.f)
        a -= 360.f;
    return a;
}

// Bearing from `from` to `to` on the ground plane, degrees clockwise from +z, in [0, 360).
float GroundBearing(glm::vec2 from, glm::vec2 to) {
    // atan2 gets the x difference first, which puts zero at +z and turns clockwise: from (0, 0),
    // the point (1, 0) gives 90, and (-1, 0) gives -90, wrapped to 270. Coinciding points give 0.
    return Wrap360(std::atan2(to.x - from.x, to.y - from.y) * kRad2Deg);
}

// Writes a ray as an equation and the range it covers, with * at the open end. From (2, 3) at 45
// degrees the text is y=1.000000x+1.000000(2.000000,*). A negative b appears as "+-", which Line
// has to accept.
std::string RayText(glm::vec2 p, float theta) {
    // At 0 and 180 degrees the slope has no finite value, so the line is given by its x and the
    // range runs along the other axis.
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
    // Equal x would divide by zero and takes the x= form below. For (1, 2) and (3, 6), k is 2 and
    // b is 0, over the range 1 to 3.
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

} // namespace

// The agent stays off until StartUp enables it. Its speed is 0, so a path alone does not move the
// animal until SetAgentSpeed gives it one.
void GroundAniMovement::SetUpAgent() {
    engine::NavMeshAgent *agent = animal_.agent_.Get();
    if (!agent)
        return;
    agent->SetEnabled(false);
    agent->SetAngularSpeed(kAgentTurn);
    agent->SetAcceleration(kAgentAcceleration);
    agent->SetStoppingDistance(GroundAniBase::kStopDistance);
    agent->SetSpeed(0.f);
}

// Waits out a frame and a physics step so the new position is in place before the agent wakes,
// then half a second more before the first OnReachPoint.
engine::Routine GroundAniMovement::StartUp() {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForFixedUpdate();
    if (animal_.agent_)
        animal_.agent_->SetEnabled(true);
    co_await engine::WaitForSeconds(kStartUpWait);
    animal_.OnReachPoint();
}

bool GroundAniMovement::SetDestination(engine::Vector3 pos) {
    // Raised even if the agent refuses the point; callers then change to still, whose StopNav
    // lowers it again.
    animal_.searching = true;
    animal_.poss.push_back(pos);
    return animal_.agent_ && animal_.agent_->SetDestination(pos);
}

// Stops by making the animal's own position the target. It asks the agent directly, because this
// class's SetDestination would raise searching and record the point in poss.
void GroundAniMovement::StopNav() {
    animal_.searching = false;
    if (animal_.agent_ && animal_.agent_->isOnNavMesh())
        animal_.agent_->SetDestination(animal_.transform().position());
}

void GroundAniMovement::Step() {
    // The agent is looked up once for the questions below, which only read it.
    const engine::NavMeshAgent *agent = animal_.searching ? animal_.agent_.Get() : nullptr;
    // While a path is pending, the remaining distance does not yet describe the new target and
    // could pass for an arrival.
    if (!agent || !agent->isOnNavMesh() || agent->pathPending())
        return;
    if (agent->remainingDistance() < agent->stoppingDistance()) {
        // Lowered before OnReachPoint, which may request a new point; lowering it afterwards would
        // leave that new walk unwatched.
        animal_.searching = false;
        StopNav();
        // An exception from the arrival code is logged with the animal's name and does not leave
        // Update.
        try {
            animal_.OnReachPoint();
        } catch (const std::exception &e) {
            engine::Debug::LogError(fmt::format("{}: OnReachPoint: {}", animal_.name(), e.what()));
        }
    }
}

// hitRange still describes the previous target here. If that one left the sector, the animal turns
// round, so the next point is drawn from the opposite heading.
void GroundAniMovement::Reverse() {
    if (!animal_.hitRange)
        return;
    engine::Vector3 e = animal_.transform().eulerAngles();
    animal_.transform().SetEulerAngles(engine::Vector3(e.x, e.y + 180.f, e.z));
}

void GroundAniMovement::StartRoar() {
    if (animal_.roarCR_)
        animal_.StopCoroutine(animal_.roarCR_);
    animal_.roarCR_ = animal_.StartCoroutine(RoarWait());
}

void GroundAniMovement::StartIdle() {
    if (animal_.idleCR_)
        animal_.StopCoroutine(animal_.idleCR_);
    animal_.idleCR_ = animal_.StartCoroutine(IdleWait());
}

// One try per start, not a loop. The state is checked after the wait, since the animal may have
// stopped wandering meanwhile.
engine::Routine GroundAniMovement::RoarWait() {
    co_await engine::WaitForSeconds(engine::Random::Range(kRoarMin, kRoarMax));
    if (animal_.state_ == AnimalState::wander && engine::Random::Range(0, kRoarChance) == 0 && animal_.randomRoar)
        animal_.PlayOther(animal_.randomRoar);
}

engine::Routine GroundAniMovement::IdleWait() {
    co_await engine::WaitForSeconds(engine::Random::Range(kIdleMin, kIdleMax));
    animal_.idleCR_ = {}; // from here on this routine may change the state, which stops the waits
    Reverse();
    // A roar can outlast the rest, for example 3.5 s against 3 s; it is dropped when the walk
    // begins.
    if (animal_.roarCR_)
        animal_.StopCoroutine(animal_.roarCR_);
    animal_.roarCR_ = {};
    // Wander also serves animals in run or still, and those rest here without setting off again.
    if (animal_.state_ != AnimalState::wander)
        co_return;
    if (SetDestination(GetWanderPosition())) {
        animal_.SetTrigger(groundani::kWalk);
    } else {
        animal_.ChangeState(AnimalState::still);
        engine::Debug::LogError("wander destination set false");
    }
}

void GroundAniMovement::Wander() {
    // Without an idle clip there is no rest: the next walk starts at once.
    if (animal_.notHaveIdleAni) {
        if (!animal_.agent_ || !animal_.agent_->isActiveAndEnabled())
            return;
        Reverse();
        if (!SetDestination(GetWanderPosition())) {
            animal_.ChangeState(AnimalState::still);
            engine::Debug::LogError("wander destination set false");
            return;
        }
        animal_.SetTrigger(groundani::kWalk);
        StartRoar();
        return;
    }
    animal_.SetTrigger(groundani::kIdle);
    StopNav();
    animal_.StopRoutines();
    StartIdle();
    StartRoar();
}

// With the agent missing or inactive it returns false without changing to still.
bool GroundAniMovement::Walk() {
    if (!animal_.agent_ || !animal_.agent_->isActiveAndEnabled())
        return false;
    Reverse();
    engine::Debug::Log("set destination walk");
    if (!SetDestination(GetWanderPosition())) {
        animal_.ChangeState(AnimalState::still);
        engine::Debug::LogError("wander destination set false");
        return false;
    }
    animal_.SetTrigger(groundani::kWalk);
    StartRoar();
    return true;
}

// Draws its points as Walk does but queues the run trigger. A missing agent shows up as a refused
// destination and ends in still.
bool GroundAniMovement::Run() {
    Reverse();
    if (!SetDestination(GetWanderPosition())) {
        animal_.ChangeState(AnimalState::still);
        engine::Debug::LogError("wander destination set false");
        return false;
    }
    animal_.SetTrigger(groundani::kRun);
    StartRoar();
    return true;
}

bool GroundAniMovement::Flee() {
    animal_.CancelRunMessage();
    // A charge may have left the longer stopping distance behind.
    if (animal_.agent_)
        animal_.agent_->SetStoppingDistance(GroundAniBase::kStopDistance);
    engine::Vector3 here = animal_.transform().position();
    // Looks at the player and then turns by half a circle, which leaves the animal facing away.
    animal_.transform().LookAt(engine::Vector3(animal_.PlayerPos.x, here.y, animal_.PlayerPos.z));
    engine::Vector3 e = animal_.transform().localEulerAngles();
    animal_.transform().SetLocalEulerAngles(engine::Vector3(e.x, e.y + 180.f, e.z));

    engine::Vector3 u(here.x - animal_.PlayerPos.x, 0.f, here.z - animal_.PlayerPos.z);
    if (glm::length(u) < 1e-6f) {
        // Standing on the player's point there is no "away": flee the way the animal faces.
        engine::Vector3 f = animal_.transform().forward();
        u = engine::Vector3(f.x, 0.f, f.z);
        // Normalizing a zero vector would give NaN coordinates, so a fixed direction is the last
        // resort.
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
        // Steps outward by 2 until a point leaves the ground rectangle, then goes back one step.
        // With the ground centred on x 0, sw 10, the animal at x 3 and u along +x, it tries 5, 7,
        // 9 and 11 and settles on 9. If the first step is already outside, the target is the
        // animal's own place.
        for (int a = 1; a <= kMaxFleeSteps; ++a) {
            v = here + u * kFleeStep * static_cast<float>(a);
            if (!inside(v))
                break;
        }
        dest = v - u * kFleeStep;
    } else {
        engine::Debug::LogError(fmt::format("{}: flee without a ground area", animal_.name()));
    }
    if (SetDestination(dest)) {
        animal_.SetTrigger(groundani::kRun);
        return true;
    }
    animal_.ChangeState(AnimalState::still);
    engine::Debug::LogError("flee destination set false");
    return false;
}

engine::Vector3 GroundAniMovement::GetWanderPosition(bool min2) {
    animal_.hitRange = false;
    if (animal_.agent_)
        animal_.agent_->SetStoppingDistance(GroundAniBase::kStopDistance);
    const engine::Vector3 here = animal_.transform().position();
    const float d = glm::length(here - animal_.PlayerPos);
    const float mid = animal_.minLength + (animal_.maxLength - animal_.minLength) * 0.5f;
    const float half = (animal_.maxLength - animal_.minLength) * 0.5f;
    const float f = min2 ? 2.f : 1.f;
    const float length = engine::Random::Range(f * animal_.minMoveLength, animal_.maxMoveLength);
    // 0 in the middle of the distance band, 1 at its edges and beyond. With lengths 20 to 40, a
    // distance of 37 gives 0.7 and get_close, while 15 gives 1 and run_away. A band without width
    // gives 1 instead of a division by zero.
    const float ratio = half > 0 ? std::min(1.f, std::abs(d - mid) / half) : 1.f;
    const float yaw = animal_.transform().eulerAngles().y * kDeg2Rad;
    const glm::vec2 player(animal_.PlayerPos.x, animal_.PlayerPos.z);
    const glm::vec2 enemy(here.x, here.z);
    glm::vec2 p = MyTools::GetWanderPosition(d >= mid ? Dir::get_close : Dir::run_away, length, ratio,
                                             static_cast<int>(animal_.angleRange), player, enemy,
                                             glm::vec2(std::sin(yaw), std::cos(yaw)));

    const float D = GroundBearing(player, enemy);
    float centre = animal_.PlayerYRotation, halfWidth = animal_.angleMovein;
    // With the player heading 0 and the animal at bearing 300, side is -1, the centre becomes 329
    // and the strip runs from 320 to 338.
    if (GameManager::Instance().gameState == GameState::Menu) {
        const float off = Wrap360(D - animal_.PlayerYRotation);
        const float side = off <= 180.f ? 1.f : -1.f;
        centre = Wrap360(centre + side * (kHomeStripNear + kHomeStripFar) * 0.5f);
        halfWidth = (kHomeStripFar - kHomeStripNear) * 0.5f;
    }
    const float E = Wrap360(centre - halfWidth);
    const float Y = Wrap360(centre + halfWidth);
    const float t = GroundBearing(player, p);
    // The sector may span north. Heading 0 with 5 degrees to each side gives E 355 and Y 5, so a
    // target is outside only when it lies between 5 and 355.
    if (E < Y) {
        animal_.hitRange = t < E || t > Y;
        animal_.inrange = E <= D && D <= Y;
    } else {
        animal_.hitRange = Y < t && t < E;
        animal_.inrange = D <= Y || D >= E;
    }
    if (animal_.hitRange) {
        Line RE(RayText(player, E));
        Line RY(RayText(player, Y));
        // An animal inside the sector has its path cut where it meets an edge, RE being tried
        // before RY. If neither joins, the target stays as drawn and the case is logged.
        if (animal_.inrange) {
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
                                                        animal_.name(), JoinName(se), JoinName(sy), S.ToString(),
                                                        RE.ToString(), RY.ToString(), anyY.x, anyY.y));
                }
            }
        } else {
            // From outside, the target is passed through PointLineSymmetry for the edge with the
            // smaller PointLineLength, RY on a tie.
            p = MyTools::PointLineLength(RY, p) <= MyTools::PointLineLength(RE, p) ? MyTools::PointLineSymmetry(RY, p)
                                                                                   : MyTools::PointLineSymmetry(RE, p);
        }
    }
    // p holds world x and z, and the height comes from a ray cast straight down from 2000,
    // reaching as far as -8000.
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(engine::Vector3(p.x, kRayHeight, p.y), engine::Vector3(0.f, -1.f, 0.f), hit,
                                 kRayLength))
        return hit.point;
    engine::Debug::LogError("在场景中跑出去了");
    return kNoGround;
}

} // namespace game
