// Scene scripts of the geometry test scenes: the wander step and path planner on a flat scene, lines parsed from
// equation texts drawn on the screen, a falling-trajectory gizmo and two navigation-agent probes.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/foundation/util/Line.h"

namespace game::devtools {

/// A marker that wanders around a player along planned curves (the view axis is z; the ground is x, y).
class Test : public engine::Behaviour {
  public:
    static constexpr int kStep = 4;
    static constexpr int kPointsPerUnit = 200;
    static constexpr int kWindowHalfWidth = 30;

    engine::Ref<engine::Transform> enemyPos, playerPos, target;
    std::vector<glm::vec3> tomop;
    glm::vec3 every_tinystep_dir{0.0f};
    int minLength = 0, maxLength = 0;

    template <class F> void Fields(F &f) {
        f("enemyPos", enemyPos);
        f("playerPos", playerPos);
        f("target", target);
        f("minLength", minLength);
        f("maxLength", maxLength);
    }

    void Update() override;
    void LateUpdate() override;
    void addtargetpoint(glm::vec3 point);
    /// Moves the marker `step` points along the queue; false once the queue ran out.
    bool MoveOnPoints(std::vector<glm::vec3> &points, int step, engine::Transform &marker);
    static float clamp(float v);
};

/// Sends the navigation agent on its own object to the clicked point, or to the cube on space.
class Test1 : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> cube;
    template <class F> void Fields(F &f) { f("cube", cube); }
    void Update() override;

  private:
    void Send(glm::vec3 point);
};

/// Follows the destination of the spawner's child chosen with the digit keys 0 to 7 (space clears the choice).
class Test2 : public engine::Behaviour {
  public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::GameObject> target;
    bool lastagnet = false;
    template <class F> void Fields(F &f) {
        f("agent", agent);
        f("target", target);
    }
    void Update() override;
};

/// Draws the lines of its equation texts, fitted to the screen, with two markers.
class Test3 : public engine::Behaviour {
  public:
    static constexpr float kMarkerScale = 1.7320508f;
    std::vector<std::string> equation;
    float _s3 = 0;
    template <class F> void Fields(F &f) { f("equation", equation); }
    void Start() override;
    void LateUpdate() override;
};

/// Parses the shapes of equation text the ground animal's wander step builds.
class test : public engine::Behaviour {
  public:
    Line line;
    template <class F> void Fields(F &) {}
    void Start() override;
};

/// Draws the falling path of a shot from its object's place along its forward axis.
class Parabola : public engine::Behaviour {
  public:
    float gravity = 0.13f, maxLength = 50, length = 0;
    std::vector<glm::vec3> m_List;
    template <class F> void Fields(F &f) {
        f("gravity", gravity);
        f("maxLength", maxLength);
    }
    void LateUpdate() override;
};

} // namespace game::devtools
