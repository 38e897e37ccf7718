/*
 * Small scene components that try out the game's path, line and navigation helpers by moving
 * objects, drawing or logging. The largest, Test, is a loop: it walks a marker along queued points
 * and, when they run out, picks a wander point and queues a new path to it. The others react to
 * keys and clicks, or parse and draw lines. Planning and line errors are caught and logged, so one
 * bad input does not stop the component.
 */
#include "game/devtools/GeometryScenes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineDrawing.h"
#include "game/foundation/util/MyTools.h"
#include "game/stage/WaveManager.h"

namespace game::devtools {

namespace {
constexpr float kDeg2Rad = 0.0174532924f;
// The planner draws at most this many points for one wander point (a heading far from the target gives long arcs).
constexpr size_t kMaxQueuedPoints = 200000;
} // namespace

float Test::clamp(float v) { return std::clamp(v, 0.f, 1.f); }

// Moves the marker to the step-th queued point and drops the points up to it. With 7 points and a
// step of 3 it goes to the 3rd, the 6th and then the 7th; that last call finds too few points,
// empties the queue and returns false, which tells Update to plan again in the same frame. An
// empty queue or a step below 1 moves nothing.
bool Test::MoveOnPoints(std::vector<glm::vec3> &points, int step, engine::Transform &marker) {
    if (points.empty() || step < 1)
        return false;
    const bool enough = points.size() >= static_cast<size_t>(step);
    const glm::vec3 to = enough ? points[static_cast<size_t>(step) - 1] : points.back();
    // Taken before the move, since it needs the marker's old position; it points at the first
    // queued point, not at the one the marker lands on.
    every_tinystep_dir = points.front() - marker.position();
    marker.SetPosition(to);
    const float bearing = MyTools::Bearing({every_tinystep_dir.x, every_tinystep_dir.y});
    marker.SetEulerAngles({0, 0, -bearing});
    if (enough)
        points.erase(points.begin(), points.begin() + step);
    else
        points.clear();
    return enough;
}

void Test::Update() {
    if (!enemyPos || !playerPos)
        return;
    if (MoveOnPoints(tomop, kStep, *enemyPos))
        return;
    const glm::vec3 e = enemyPos->position(), p = playerPos->position();
    const float d = glm::distance(e, p);
    const int span = maxLength - minLength;
    const int mid = minLength + span / 2;
    // t is 0 at the middle distance and reaches 1 at the ends of the range. With minLength 2 and
    // maxLength 10 the middle is 6, so d = 8 gives 2 / 8 * 2 = 0.5 and d = 10 gives 1. An empty
    // range gives 1 and avoids dividing by zero.
    const float t =
        span != 0 ? std::min(std::fabs(d - static_cast<float>(mid)) / static_cast<float>(span) * 2, 1.f) : 1.f;
    const float length = engine::Random::Range(0.2f, 0.5f);
    // The random window around t is cut to 0..1: t = 0.5 can give any ratio in that range, while t
    // = 1 draws from 0.5 to 1.5 and so often ends at exactly 1.
    const float ratio = clamp(engine::Random::Range(t - 0.5f, t + 0.5f));
    const float z = enemyPos->eulerAngles().z * kDeg2Rad;
    // Turns the marker's z angle into a direction: 0 degrees gives (0, 1) and -90 degrees gives
    // (1, 0). This matches the negated bearing set in MoveOnPoints, and addtargetpoint uses the
    // same formula.
    const glm::vec2 heading(std::sin(-z), std::cos(-z));
    const glm::vec2 next =
        MyTools::GetWanderPosition(d > static_cast<float>(minLength) ? Dir::get_close : Dir::run_away, length, ratio,
                                   kWindowHalfWidth, {p.x, p.y}, {e.x, e.y}, heading);
    addtargetpoint({next.x, next.y, 0});
}

// Plans from the marker's current place and heading and appends to the queue, which Update has run
// empty by then. When planning fails nothing is added, so the next Update picks another wander
// point.
void Test::addtargetpoint(glm::vec3 point) {
    if (target)
        target->SetPosition(point);
    if (!enemyPos)
        return;
    const glm::vec3 e = enemyPos->position();
    const float z = enemyPos->eulerAngles().z * kDeg2Rad;
    std::vector<glm::vec2> path;
    try {
        MyTools::AddPointByQuadradicEquation({e.x, e.y}, {std::sin(-z), std::cos(-z)}, {point.x, point.y},
                                             kPointsPerUnit, path);
    } catch (const std::invalid_argument &error) {
        engine::Debug::LogError(fmt::format("Test: no path to ({}, {}): {}", point.x, point.y, error.what()));
        return;
    }
    // Drops points from the front, so the end of the path survives: of 250000 points the first
    // 50000 go, and the marker jumps to where the rest begins.
    if (path.size() > kMaxQueuedPoints)
        path.erase(path.begin(), path.end() - static_cast<std::ptrdiff_t>(kMaxQueuedPoints));
    for (const glm::vec2 &q : path)
        tomop.emplace_back(q.x, q.y, 0);
}

void Test::LateUpdate() { MyTools::ShowLine(); }

void Test1::Send(glm::vec3 point) {
    auto *agent = gameObject().GetComponent<engine::NavMeshAgent>();
    if (!agent)
        return;
    // Logs the agent's answer, then the destination it holds after the call, then the point asked
    // for, so a difference between the two can be seen.
    const bool answer = agent->SetDestination(point);
    const glm::vec3 dest = agent->destination();
    engine::Debug::Log(fmt::format("{}        ({}, {}, {})   ({}, {}, {})", answer, dest.x, dest.y, dest.z, point.x,
                                   point.y, point.z));
}

void Test1::Update() {
    if (engine::Input::GetMouseButtonDown(0)) {
        if (engine::Camera *camera = engine::Camera::main()) {
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::mousePosition()), hit))
                Send(hit.point);
        }
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Space) && cube)
        Send(cube->transform().position());
}

// Reports the destination in each frame in which an agent is set and was already set when the last
// frame began. After a pick from no agent, the first frame is therefore skipped.
void Test2::Update() {
    if (agent && !lastagnet) {
        const glm::vec3 dest = agent->destination();
        engine::Debug::Log(fmt::format("({}, {}, {})", dest.x, dest.y, dest.z));
        if (target)
            target->transform().SetPosition(dest);
    }
    // Stored before the keys are read, so a pick or a reset made below shows up here one frame
    // later.
    lastagnet = !agent;
    if (engine::Input::GetKeyDown(engine::KeyCode::Space))
        agent.Reset();
    WaveManager *spawner = WaveManager::_instance.Get();
    if (!spawner)
        return;
    const engine::Transform &children = spawner->transform();
    for (int digit = 0; digit <= 7; ++digit) {
        // Relies on the key codes of the digits following one another, so digit 3 means child 3. A
        // digit past the last child leaves the agent as it is.
        const auto key = static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + digit);
        if (!engine::Input::GetKeyDown(key))
            continue;
        if (digit < children.childCount()) {
            agent = engine::Ref<engine::NavMeshAgent>(
                children.GetChild(digit).gameObject().GetComponent<engine::NavMeshAgent>());
        }
    }
}

// A text that does not parse is logged and skipped while the others are still added; the fit runs
// once, after the last of them.
void Test3::Start() {
    for (const std::string &text : equation) {
        try {
            MyTools::AddLine(Line(text));
        } catch (const LineFormatError &error) {
            engine::Debug::LogError(fmt::format("Test3: \"{}\" is no line: {}", text, error.what()));
        }
    }
    MyTools::FitLine();
    _s3 = kMarkerScale;
}

void Test3::LateUpdate() {
    MyTools::ShowLine();
    MyTools::ShowTest(10.9f, 92.2f, _s3);
    MyTools::ShowTest(5.8f, 97.1f, _s3);
}

void test::Start() {
    engine::Debug::Log("start");
    // A sloped line, a vertical segment through its own place, sloped segments and rays open to either side.
    for (const char *text : {"y=2x+1", "x=3[0,5]", "y=-1x+3(1,4)", "y=0x+0[0,*)", "y=0.5x+0(-*,2]", "y=1x+0[-3,0)"}) {
        try {
            // Each text that parses replaces the line before it, and one that fails leaves the
            // earlier line in place.
            line = Line(text);
        } catch (const LineFormatError &error) {
            engine::Debug::LogError(fmt::format("test: \"{}\" is no line: {}", text, error.what()));
        }
    }
    engine::Debug::Log("end");
}

void Parabola::LateUpdate() {
    const engine::Transform &self = transform();
    glm::vec3 at = self.position();
    const glm::vec3 step = self.forward() * 0.2f;
    float walked = 0;
    const float stepLength = glm::length(step);
    // With a step of length zero the walked distance would never grow and the loop below would not
    // end. Written as negations, the tests also stop on values that are not numbers.
    if (!(stepLength > 0) || !(maxLength > 0))
        return;
    for (int n = 1; walked < maxLength; ++n) {
        // The drop grows with n: with a gravity of 1 the steps fall by 0.1, 0.2 and 0.3, together
        // 0.6 after three. Only the forward part counts as walked, so maxLength limits that and
        // not the length of the curve.
        at += step + glm::vec3(0, -gravity * static_cast<float>(n) * 0.1f, 0);
        walked += stepLength;
        m_List.push_back(at);
    }
    // Joins points in pairs, 0 to 1 and 2 to 3, which leaves gaps and gives a dashed curve; with
    // an odd count the last point is not drawn.
    for (size_t i = 1; i < m_List.size(); i += 2)
        engine::LineDrawing::DrawLine(m_List[i - 1], m_List[i]);
    m_List.clear();
}

} // namespace game::devtools
