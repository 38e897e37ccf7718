// Cost of one fixed physics step with a stage's worth of colliders, and of the aim ray.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr int kMovers = 150;  // animals walking with kinematic bodies
constexpr int kTriggers = 50; // static trigger zones

struct Stage {
    std::vector<Transform *> movers;

    // A stage behind the menu has no trigger zones and its animals' colliders have no rigid bodies.
    explicit Stage(bool resting = false) {
        Engine::Reset();
        auto ground = std::make_shared<TriangleMesh>();
        constexpr int kCells = 32;
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x)
                ground->vertices.push_back({x * 4.0f - 64.0f, std::sin(x * 0.3f) * 0.5f, z * 4.0f - 64.0f});
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                uint32_t i = uint32_t(z * (kCells + 1) + x);
                ground->indices.insert(ground->indices.end(),
                                       {i, i + kCells + 1, i + 1, i + 1, i + kCells + 1, i + kCells + 2});
            }
        GameObject::Create("ground").AddComponent<MeshCollider>().SetSharedMesh(ground);
        for (int i = 0; i < (resting ? 0 : kTriggers); ++i) {
            auto &zone = GameObject::Create("zone");
            zone.transform().SetPosition({(i % 10) * 12.0f - 54.0f, 1.0f, (i / 10) * 20.0f - 40.0f});
            auto &box = zone.AddComponent<BoxCollider>();
            box.SetSize({4, 2, 4});
            box.SetIsTrigger(true);
        }
        for (int i = 0; i < kMovers; ++i) {
            auto &animal = GameObject::Create("animal");
            animal.transform().SetPosition({(i % 15) * 8.0f - 56.0f, 1.0f, (i / 15) * 10.0f - 45.0f});
            animal.AddComponent<CapsuleCollider>();
            if (!resting)
                animal.AddComponent<Rigidbody>().SetIsKinematic(true);
            movers.push_back(&animal.transform());
        }
    }
    ~Stage() { Engine::Reset(); }
};

// Frames of walking animals, each a fixed step and, with `aim`, one aim ray.
void WalkFrames(benchmark::State &state, bool resting, bool aim) {
    Stage stage(resting);
    RaycastHit hit;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        for (size_t i = 0; i < stage.movers.size(); ++i) {
            Vector3 p = stage.movers[i]->position();
            stage.movers[i]->SetPosition({p.x + std::sin(t + float(i)) * 0.1f, p.y, p.z + 0.05f});
        }
        Physics::Simulate(0.02f);
        if (aim)
            benchmark::DoNotOptimize(Physics::Raycast({0, 1.5f, -70}, {0.05f, -0.01f, 1}, hit, 2000.0f));
    }
}

void BM_FixedStepWithMovingAnimals(benchmark::State &state) { WalkFrames(state, false, false); }
BENCHMARK(BM_FixedStepWithMovingAnimals);

// Animals walking with plain colliders: the steps leave them be, and with an aim ray a frame (range 0 = none,
// 1 = one) that ray brings the moved ones up to date.
void BM_FixedStepWithWalkingColliders(benchmark::State &state) { WalkFrames(state, true, state.range(0) != 0); }
BENCHMARK(BM_FixedStepWithWalkingColliders)->Arg(0)->Arg(1);

void BM_AimRay(benchmark::State &state) {
    Stage stage;
    Physics::Simulate(0.02f);
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::Raycast({0, 1.5f, -70}, {0.05f, -0.01f, 1}, hit, 2000.0f));
}
BENCHMARK(BM_AimRay);

void BM_AimRayWithoutSync(benchmark::State &state) {
    Stage stage;
    Physics::Simulate(0.02f);
    PhysicsWorld &world = Physics::World();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Raycast({0, 1.5f, -70}, {0.05f, -0.01f, 1}, 2000.0f));
}
BENCHMARK(BM_AimRayWithoutSync);

} // namespace
