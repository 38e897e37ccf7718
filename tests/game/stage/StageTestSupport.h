// A headless stage for the stage tests: the game fixture on the shipped content, a stage controller, a flat ground with
// its navigation mesh, and a scripted or seeded random generator.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderTypes.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFile.h"
#include "engine/tween/TweenManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/BirdBase.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"
#include "tests/support/GameFixture.h"

namespace stagetest {

constexpr double kStep = 0.02;
constexpr int kGroundHalf = 100;

class StageTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        // A data folder of this test process: the player's own saved game is no test's to read or write.
        engine::Platform::SetPersistentDataPath(testsupport::ProcessDataDir("wildshot-stage-tests"));
        GameFixture::SetUp();
        engine::Random::SetSource(std::make_unique<engine::DefaultRandomSource>(7));
        gm = &engine::GameObject::Create("GameManager").AddComponent<game::GameManager>();
        engine::GameObject::DontDestroyOnLoad(&gm->gameObject());
        engine::Engine::StepFrame(kStep);
    }

    /// A flat ground of 200 x 200 at y = 0 with a collider for the downward rays and a navigation mesh.
    engine::GameObject &MakeGround() {
        auto &g = engine::GameObject::Create("Ground");
        auto &box = g.AddComponent<engine::BoxCollider>();
        box.SetSize(engine::Vector3(2.f * kGroundHalf, 1.f, 2.f * kGroundHalf));
        box.SetCenter(engine::Vector3(0.f, -0.5f, 0.f));
        float h = static_cast<float>(kGroundHalf);
        std::vector<glm::vec3> v{{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
        std::vector<int> idx{0, 1, 2, 0, 2, 3};
        engine::NavMeshBuildSettings settings;
        settings.cellSize = 0.5f;
        engine::NavMesh::SetActive(engine::NavMesh::Build(v, idx, settings));
        return g;
    }

    /// A spawner on its own root with the ground area set (not started).
    game::WaveManager &MakeSpawner(engine::GameObject *ground) {
        auto &root = engine::GameObject::Create("StageRoot");
        auto &w = root.AddComponent<game::WaveManager>();
        if (ground)
            w.ground = &ground->transform();
        w.sw = kGroundHalf;
        w.sh = kGroundHalf;
        return w;
    }

    /// Runs frames until `done` or `seconds` of game time have passed; true when done.
    template <class P> bool RunUntil(P done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            if (done())
                return true;
            engine::Engine::StepFrame(kStep);
        }
        return done();
    }

    /// A fish of the shipped holder set up from an animal row as the spawner does, the holder still shown.
    static game::BirdBase &MakeShippedFish(
        int maxHp, int id, std::function<void()> attackEvent = [] {}) {
        auto templ = engine::Resources::Load<engine::GameObject>("EnemyPrefab/My/Examples/0");
        EXPECT_TRUE(templ);
        engine::GameObject &holder = engine::Instantiate(*templ);
        auto *fish = holder.GetComponentInChildren<game::BirdBase>(true);
        EXPECT_NE(fish, nullptr);
        const game::MyEnemyData &row = *game::MyData::GetEnemyDataByID(id);
        fish->SetBirdEnemyData(row.atk, row.fleeRatio, row.attackRatio, maxHp, row.id, row.size, 0.f, 0.f);
        fish->SetBird(row, 37.f, 47.f, engine::Vector3(0.f), 2.f, 40.f, 4.f, 8.f, 0.f, std::move(attackEvent));
        return *fish;
    }

    game::GameManager *gm = nullptr;
};

} // namespace stagetest
