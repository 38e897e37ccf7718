// One frame of a busy stage: 50 agents walking on a navigation mesh, 50 animators and 200 colliders, one fixed step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

constexpr int kAgents = 50;
constexpr int kStaticColliders = 150; // with the agents' capsules: 200 colliders
// Half the side of the square ground, which spans -40 to 40 on x and z. The rocks, the animals and
// their destinations must all stay inside it, so the spacings and offsets below have to follow
// when this changes.
constexpr float kHalf = 40.f;
constexpr double kFrame = 0.02; // one fixed step per frame

// State and parameter names are matched as spelled: the state is "idel", while the clip it plays
// is "idle". Nothing here sets walkspeed, so it keeps its default of 1.
const char *kController = R"({
  "name": "animal",
  "parameters": [{"name": "walk", "type": "trigger"}, {"name": "idel", "type": "trigger"},
                 {"name": "walkspeed", "type": "float", "default": 1}],
  "clips": [{"name": "idle", "length": 1, "loop": true}, {"name": "walking", "length": 0.8, "loop": true}],
  "layers": [{"name": "Base Layer", "defaultState": "idel", "states": [
    {"name": "idel", "clip": "idle", "transitions": [{"to": "walk", "conditions": [{"mode": "If", "parameter": "walk"}]}]},
    {"name": "walk", "clip": "walking", "speedParameter": "walkspeed",
     "transitions": [{"to": "idel", "conditions": [{"mode": "If", "parameter": "idel"}]}]}]}]
})";

// Builds the stage once, outside the timed loop. The pointers are borrowed from objects made
// through GameObject::Create, so they must not be used after Engine::Reset.
struct BusyStage {
    std::vector<NavMeshAgent *> agents;
    std::vector<Animator *> animators;

    BusyStage() {
        Engine::Reset();
        std::vector<glm::vec3> v = {{-kHalf, 0, -kHalf}, {-kHalf, 0, kHalf}, {kHalf, 0, kHalf}, {kHalf, 0, -kHalf}};
        // Both triangles are wound so that their normals point up, to +y.
        std::vector<int> idx = {0, 1, 2, 0, 2, 3};
        NavMeshBuildSettings settings;
        settings.cellSize = 0.3f;
        settings.cellHeight = 0.2f;
        // Build receives only the ground quad; the rocks are no part of its input.
        NavMesh::SetActive(NavMesh::Build(v, idx, settings));
        auto controller = AnimatorController::FromJson(nlohmann::json::parse(kController), "bench");

        for (int i = 0; i < kStaticColliders; ++i) {
            auto &rock = GameObject::Create("rock");
            // Fifteen columns by ten rows: x runs from -35 to 35, z from -35 to 28.
            rock.transform().SetPosition({(i % 15) * 5.f - 35.f, 0.5f, (i / 15) * 7.f - 35.f});
            auto &box = rock.AddComponent<BoxCollider>();
            // Fifteen is a multiple of three, so the 50 triggers fill whole columns (0, 3, 6, 9,
            // 12).
            box.SetIsTrigger(i % 3 == 0);
        }
        for (int i = 0; i < kAgents; ++i) {
            auto &animal = GameObject::Create("animal");
            animal.transform().SetPosition({(i % 10) * 7.f - 31.f, 0, (i / 10) * 12.f - 30.f});
            animal.AddComponent<CapsuleCollider>();
            animal.AddComponent<Rigidbody>().SetIsKinematic(true);
            auto &agent = animal.AddComponent<NavMeshAgent>();
            agent.SetSpeed(3.5f);
            auto &animator = animal.AddComponent<Animator>();
            animator.SetController(controller);
            agents.push_back(&agent);
            animators.push_back(&animator);
        }
        // Takes the first frame's work out of the timing.
        Engine::StepFrame(kFrame);
    }
    ~BusyStage() { Engine::Reset(); }
};

void BM_BusyStageFrame(benchmark::State &state) {
    BusyStage stage;
    int frame = 0;
    // All animals switch on the same frame, so the mean spreads that cost over 50 frames.
    for (auto _ : state) {
        // Every so often each animal picks a new point and switches its animation, as wandering animals do.
        if (frame % 50 == 0) {
            for (int i = 0; i < kAgents; ++i) {
                // An angle on a circle of radius 35. At frame 0, animal 1 gets 37 * 0.13 = 4.81
                // radians, about (-34.8, 0, 3.4).
                const float a = static_cast<float>(frame + i * 37) * 0.13f;
                stage.agents[i]->SetDestination({std::sin(a) * (kHalf - 5), 0, std::cos(a) * (kHalf - 5)});
                // Frame 0 fires walk, 50 idel, 100 walk: each trigger fits the transition out of
                // the state the previous one led to, starting from the default idel.
                stage.animators[i]->SetTrigger(frame % 100 == 0 ? "walk" : "idel");
            }
        }
        Engine::StepFrame(kFrame);
        ++frame;
    }
}
BENCHMARK(BM_BusyStageFrame)->Unit(benchmark::kMicrosecond);

} // namespace
