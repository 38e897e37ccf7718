// A ride stage for the ride-target tests: a spawner with a boat, the fly area and the duck anchor placed on the boat
// as Play places them, and targets taken from the pool and set where the ride bursts set them.
#pragma once

#include <string>

#include "engine/math/Quat.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/core/GameObjectPool.h"
#include "tests/game/stage/StageTestSupport.h"

namespace ridetest {

using engine::Vector3;

class RideTargetTest : public stagetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        spawner = &MakeSpawner(nullptr);
        spawner->sumAttack = 100;
        boat = &engine::GameObject::Create("Boat").transform();
        spawner->boat = boat;
        area = &engine::GameObject::Create("FlyArea").transform();
        area->SetParent(boat, true);
        area->SetLocalPosition(Vector3(-30.599998f, 15.6f, 33.9f));
        area->SetLocalScale(Vector3(29.1f, 19.f, 66.7f));
        anchor = &engine::GameObject::Create("DuckAnchor").transform();
        anchor->SetParent(boat, true);
        anchor->SetLocalPosition(Vector3(-29.f, 0.f, 272.f));
        engine::Engine::StepFrame(stagetest::kStep);
    }

    /// Takes an object of a ride template from the pool at the origin with a rotation.
    engine::GameObject &Take(const std::string &path, const engine::Quaternion &rotation = engine::Quat::identity()) {
        auto templ = engine::Resources::Load<engine::GameObject>(path);
        if (!templ)
            throw std::runtime_error("no template " + path);
        return *game::GameObjectPool::Instance().CreateObject(*templ, Vector3(0.f), rotation);
    }

    /// As the duck-anchor bursts: placed at a local position of the anchor, then left where it is in the world.
    engine::GameObject &TakeAtAnchor(const std::string &path, Vector3 local, bool resetPlacement,
                                     const engine::Quaternion &rotation = engine::Quat::identity()) {
        engine::GameObject &go = Take(path, rotation);
        go.transform().SetParent(anchor, true);
        go.transform().SetLocalPosition(local);
        if (resetPlacement) {
            go.transform().SetLocalScale(Vector3(1.f));
            go.transform().SetLocalRotation(engine::Quat::identity());
        }
        go.transform().SetParent(nullptr, true);
        return go;
    }

    /// As the fly-area bursts: a child of the fly area with a local scale and position.
    engine::GameObject &TakeInArea(const std::string &path, Vector3 scale, Vector3 local,
                                   const engine::Quaternion &rotation = engine::Quat::identity()) {
        engine::GameObject &go = Take(path, rotation);
        go.transform().SetParent(area, false);
        go.transform().SetLocalScale(scale);
        go.transform().SetLocalPosition(local);
        return go;
    }

    static void Step(int frames = 1) { engine::Engine::StepFrames(frames, stagetest::kStep); }
    static void StepSeconds(float seconds) { Step(static_cast<int>(seconds / stagetest::kStep + 0.5f)); }

    game::WaveManager *spawner = nullptr;
    engine::Transform *boat = nullptr;
    engine::Transform *area = nullptr;
    engine::Transform *anchor = nullptr;
};

} // namespace ridetest
