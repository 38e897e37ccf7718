// A ride on the shipped templates: the spawner's bursts set up every kind of target while the boat moves on, and the
// targets it leaves behind go back to the pool.
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/stage/DuckAnimal.h"
#include "game/stage/Tongzi.h"
#include "tests/game/stage/StageTestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Fills the stage controller with the loaded templates and gives the spawner a boat and both spawn
// areas, so that the bursts run as in a real ride.
class RideTargetRideTest : public stagetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        wave = &MakeSpawner(nullptr);
        wave->sumAttack = 100;
        boat = &GameObject::Create("Boat").transform();
        wave->boat = boat;
        auto &anchor = GameObject::Create("duckSpwanCenterPos", &gm->transform());
        auto &area = GameObject::Create("flyAnimalAREA", &gm->transform());
        gm->duckSpwanCenterPos = &anchor.transform();
        gm->flyAnimalAREA = &area.transform();
        wave->SetDuckAnimalArea(&anchor.transform());
        wave->SetFlyAnimalArea(&area.transform());
        gm->duck = Template("duck");
        gm->QIQIU = Template("QIQIU");
        gm->QIQIU_xiangzi = Template("QIQIU_xiangzi");
        gm->QIQIU2 = Template("QIQIU2");
        gm->Tongzi = Template("Tongzi");
        gm->fengniao = Template("fengniao");
        gm->KUAITING = Template("KUAITING");
        gm->KUAITING_jiuping = Template("KUAITING_jiuping");
        gm->wurenjibazi = Template("wurenjibazi");
    }

    static engine::Ref<GameObject> Template(const std::string &file) {
        return engine::Resources::Load<GameObject>("Prefabs/Ride/" + file);
    }

    /// Runs the ride with the boat moving forward at `speed`.
    void Ride(float seconds, float speed) {
        // The boat moves before the frame is stepped, so scripts see its new position in that same
        // frame. At speed 10 it gains 0.2 per frame, about 900 units over 90 s.
        for (int i = 0; i < static_cast<int>(seconds / stagetest::kStep); ++i) {
            boat->Translate(Vector3(0.f, 0.f, speed * static_cast<float>(stagetest::kStep)));
            engine::Engine::StepFrame(stagetest::kStep);
        }
    }

    game::WaveManager *wave = nullptr;
    engine::Transform *boat = nullptr;
};

TEST_F(RideTargetRideTest, EveryBurstSetsUpItsTargetsAndThoseLeftBehindReturnToThePool) {
    engine::LogCapture log;
    // The bursts are started together before the ride, so their targets share the stage and the
    // pool while the boat passes.
    wave->LoadDuck();
    wave->LoadTongzi();
    wave->LoadQIQIU();
    wave->LoadQIQIU2();
    wave->LoadFlyAnimal();
    wave->Loadwurenji();
    wave->LoadDirenkuaiting();
    wave->LoadDirenkuaiting_jiuping();
    Ride(90.f, 10.f);

    // Only three known messages are let through; any other error fails the test and prints its
    // text. `rfind` with position 0 tests the start of the line, while `find` accepts the text
    // anywhere in it.
    for (const std::string &line : log.Texts(engine::LogLevel::Error)) {
        const bool expected = line.rfind("生成位置出去了或者在不能行走的地方", 0) == 0 ||
                              line.find("stage scene field") != std::string::npos ||
                              line.rfind("save file", 0) == 0; // the sound settings find no save in a test
        EXPECT_TRUE(expected) << line;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);

    auto &pool = game::GameObjectPool::Instance().gameObjectPool;
    for (const char *name : {"鸭子", "圆桶", "气球", "蜂鸟", "无人机靶子", "快艇", "快艇酒瓶"})
        EXPECT_FALSE(pool[name].empty()) << name;
    // The pumpkin and box parachutes are checked as a pair: one non-empty list is enough.
    EXPECT_FALSE(pool["南瓜降落伞"].empty() && pool["箱子降落伞"].empty());

    int ducksOff = 0, barrelsBack = 0;
    for (auto &d : pool["鸭子"])
        if (d && (d->GetComponent<game::DuckAnimal>()->isFlyAway || !d->activeSelf()))
            ++ducksOff;
    // Entries can be null, hence the check before use. An inactive barrel is one that was
    // returned.
    for (auto &b : pool["圆桶"])
        if (b && !b->activeSelf())
            ++barrelsBack;
    EXPECT_GT(ducksOff, 0) << "the boat came near the ducks";
    EXPECT_GT(barrelsBack, 0) << "barrels far behind the boat went back to the pool";
}

} // namespace
