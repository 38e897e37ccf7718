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

    Stage() {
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
        for (int i = 0; i < kTriggers; ++i) {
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
            animal.AddComponent<Rigidbody>().SetIsKinematic(true);
            movers.push_back(&animal.transform());
        }
    }
    ~Stage() { Engine::Reset(); }
};

void BM_FixedStepWithMovingAnimals(benchmark::State &state) {
    Stage stage;
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        for (size_t i = 0; i < stage.movers.size(); ++i) {
            Vector3 p = stage.movers[i]->position();
            stage.movers[i]->SetPosition({p.x + std::sin(t + float(i)) * 0.1f, p.y, p.z + 0.05f});
        }
        Physics::Simulate(0.02f);
    }
}
BENCHMARK(BM_FixedStepWithMovingAnimals);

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
