/*
 * Tests a cloud spawner that fills a box with drifting clouds, removes those that leave it and
 * lets new ones in on a timer. MakeSky builds an inactive spawner, so a test can still change its
 * fields before switching it on. Stepping frames then runs the fill and the drift, and Clouds
 * collects the survivors to compare with the spawner's own count. That count has to match the
 * living clouds, as it decides whether there is room for another. The last test loads two real
 * scenes and checks their sky and props.
 */
#include <set>

#include "engine/fx/ParticleSystem.h"
#include "game/stage/Rotate.h"
#include "game/stage/Shaking.h"
#include "game/stage/cloud_behav.h"
#include "game/stage/cloud_self.h"
#include "tests/game/stage/StageTestSupport.h"

namespace {

using engine::Vector3;

// Positions in these tests are local to the spawner, which stands away from the origin, so the box
// runs from 0 to its size on each axis.
class SceneryCloudsTest : public stagetest::StageTest {
  protected:
    /// A spawner with the shipped cloud templates and a box of the given size (not started yet).
    game::cloud_behav &MakeSky(Vector3 box, int max = 10) {
        auto &sky = engine::GameObject::Create("CloudSky");
        sky.transform().SetPosition(Vector3(-50.f, 60.f, 20.f));
        // Kept inactive while the fields are filled in; activation would otherwise start the
        // spawner without templates or box.
        sky.SetActive(false);
        auto &spawner = sky.AddComponent<game::cloud_behav>();
        spawner.cloud_1 = engine::Resources::Load<engine::GameObject>("Prefabs/Scenery/Cloud1");
        spawner.cloud_2 = engine::Resources::Load<engine::GameObject>("Prefabs/Scenery/Cloud2");
        spawner.cloud_3 = engine::Resources::Load<engine::GameObject>("Prefabs/Scenery/Cloud3");
        spawner.clusterx = box.x;
        spawner.clustery = box.y;
        spawner.clusterz = box.z;
        spawner.cloud_count_max = max;
        return spawner;
    }

    /// The live clouds under a spawner.
    static std::vector<game::cloud_self *> Clouds(game::cloud_behav &spawner) {
        std::vector<game::cloud_self *> out;
        for (engine::Transform *child : spawner.transform().children()) {
            auto *cloud = child->GetComponent<game::cloud_self>();
            // A destroyed cloud may still be listed among the children, so it is left out here to
            // keep the result comparable with cloud_count_cur.
            if (cloud && !child->gameObject().IsDestroyed())
                out.push_back(cloud);
        }
        return out;
    }
};

TEST_F(SceneryCloudsTest, StartFillsTheBoxToTheCapWithCloudsThatKnowTheirSpawner) {
    auto &spawner = MakeSky(Vector3(400.f, 40.f, 300.f));
    ASSERT_TRUE(spawner.cloud_1 && spawner.cloud_2 && spawner.cloud_3);
    spawner.gameObject().SetActive(true);
    // One frame is enough to start the spawner and its clouds and to fill the box to the cap of
    // 10.
    engine::Engine::StepFrame(stagetest::kStep);

    const auto clouds = Clouds(spawner);
    ASSERT_EQ(clouds.size(), 10u);
    EXPECT_EQ(spawner.cloud_count_cur, 10);
    std::set<float> sizes;
    for (game::cloud_self *cloud : clouds) {
        const Vector3 p = cloud->transform().localPosition();
        EXPECT_GE(p.x, 1.f);
        EXPECT_LE(p.x, 400.f);
        EXPECT_GE(p.y, 1.f);
        EXPECT_LE(p.y, 40.f);
        EXPECT_GE(p.z, 1.f);
        EXPECT_LE(p.z, 300.f);
        EXPECT_EQ(cloud->cld_behav.Get(), &spawner);
        ASSERT_TRUE(cloud->prt_sys);
        const engine::ParticleRange size = cloud->prt_sys->main().startSize;
        EXPECT_GE(size.min, 900.f);
        EXPECT_LT(size.min, 2500.f);
        const float roll = cloud->prt_sys->main().startRotation.z;
        EXPECT_GE(roll, 1.f);
        EXPECT_LT(roll, 270.f);
        sizes.insert(size.min);
    }
    // Every cloud reseeds from the same millisecond when they start together, so they draw alike.
    EXPECT_EQ(sizes.size(), 1u);
}

TEST_F(SceneryCloudsTest, CloudsDriftOutAndNewOnesEnterAtTheEntrySideEveryInterval) {
    // A narrow box: the first clouds leave within seconds and new ones come in at x = 10.
    auto &spawner = MakeSky(Vector3(40.f, 20.f, 200.f), 6);
    spawner.gameObject().SetActive(true);
    engine::GameObject *last = nullptr;
    std::vector<int> entryFrames;
    for (int frame = 0; frame < 1000; ++frame) {
        engine::Engine::StepFrame(stagetest::kStep);
        const auto clouds = Clouds(spawner);
        // Checked in each frame, so a cloud that leaves without lowering the count, or enters
        // without raising it, fails at once.
        ASSERT_EQ(static_cast<int>(clouds.size()), spawner.cloud_count_cur) << "frame " << frame;
        ASSERT_LE(spawner.cloud_count_cur, 6);
        for (game::cloud_self *cloud : clouds) {
            const Vector3 p = cloud->transform().localPosition();
            ASSERT_TRUE(p.x > 0.f && p.x < 40.f && p.z > 0.f && p.z < 200.f) << "frame " << frame;
        }
        engine::GameObject *made = spawner.new_cloud.Get();
        // A changed pointer marks a new entry. Frame 0 is skipped because the clouds of the first
        // fill are spread over the box instead of entering at the entry side.
        if (frame > 0 && made && made != last) {
            EXPECT_FLOAT_EQ(made->transform().localPosition().x, game::cloud_behav::kEntryX);
            entryFrames.push_back(frame);
        }
        last = made;
    }
    ASSERT_GE(entryFrames.size(), 4u);
    for (size_t i = 1; i < entryFrames.size(); ++i) {
        // No entry before the 3 s cooldown is over; once the first clouds have gone there is room every round.
        const int gap = entryFrames[i] - entryFrames[i - 1];
        EXPECT_GE(gap, 150);
        // Clouds move 0.1 per frame along x, so crossing the box of 40 takes at most 400 frames
        // and the first fill is gone by then. Later clouds need 300 frames from x = 10, so few are
        // alive at once and the cap of 6 does not delay an entry. One extra frame is allowed for
        // rounding.
        if (entryFrames[i - 1] > 400) {
            EXPECT_LE(gap, 151);
        }
    }
}

TEST_F(SceneryCloudsTest, ACloudLeavesWhenItsXOrZLeavesTheBoxButNotForItsHeight) {
    struct Case {
        const char *what;
        Vector3 at;
        bool leaves;
    };
    // The start values are chosen so that one frame decides: 99.95 + 0.1 passes 100 along x, and
    // 99.9995 + 0.002 passes it along z. The last two rows lie far outside the height of 10 and
    // must stay.
    const Case cases[] = {
        {"x passes the far side", {99.95f, 5.f, 50.f}, true}, {"z below the box", {50.f, 5.f, -1.f}, true},
        {"z at the far side", {50.f, 5.f, 99.9995f}, true},   {"far above the box", {50.f, 500.f, 50.f}, false},
        {"below the box", {50.f, -30.f, 50.f}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A cap of 0 keeps the spawner from making clouds, so the one added by hand is the only
        // one.
        auto &spawner = MakeSky(Vector3(100.f, 10.f, 100.f), 0);
        spawner.gameObject().SetActive(true);
        engine::Ref<engine::GameObject> cloud = engine::GameObject::Create("Cloud", &spawner.transform());
        cloud->transform().SetLocalPosition(c.at);
        cloud->AddComponent<game::cloud_self>();
        // The cloud was not made by the spawner, so it is counted by hand; its leaving then has to
        // bring the count back to 0.
        spawner.cloud_count_cur = 1;
        engine::Engine::StepFrame(stagetest::kStep);
        EXPECT_EQ(!cloud, c.leaves);
        EXPECT_EQ(spawner.cloud_count_cur, c.leaves ? 0 : 1);
        if (cloud) {
            const Vector3 p = cloud->transform().localPosition();
            EXPECT_NEAR(p.x, c.at.x + 0.1f, 1e-4f);   // a tenth of a unit per frame along x
            EXPECT_NEAR(p.z, c.at.z + 0.002f, 1e-4f); // a tenth of a unit per second along z
        }
        // Removed at once so that no sky from one case is left for the next.
        engine::Object::DestroyImmediate(&spawner.gameObject());
    }
}

TEST_F(SceneryCloudsTest, AMissingTemplateIsReportedAndCountsNoCloud) {
    auto &spawner = MakeSky(Vector3(100.f, 10.f, 100.f), 3);
    spawner.cloud_2 = nullptr;
    // The scripted 2 makes the spawner pick cloud_2, the template just taken away.
    engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>())->Ints({2}).FallBackTo(3);
    engine::LogCapture log;
    spawner.gameObject().SetActive(true);
    spawner.cloud_count_cur = 0;
    // Called directly, without stepping a frame, so the count and the message come from this one
    // attempt. A failed spawn must leave the count alone, or the sky would hold fewer clouds than
    // its cap.
    spawner.spawn_cloud(0);
    EXPECT_EQ(spawner.cloud_count_cur, 0);
    EXPECT_TRUE(log.Contains("cloud_behav on 'CloudSky': cloud_2 has no template"));
}

TEST_F(SceneryCloudsTest, TheLandStagesFillTheirSkyAndMoveTheirProps) {
    for (const char *name : {"场景1H", "场景2H"}) {
        SCOPED_TRACE(name);
        // Capturing starts before the load, so warnings raised while the scene loads count as
        // well.
        engine::LogCapture log;
        engine::SceneManager::LoadScene(name);
        engine::Engine::StepFrames(2, stagetest::kStep);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), name);
        auto *spawner = engine::GameObject::FindObjectOfType<game::cloud_behav>();
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(static_cast<int>(Clouds(*spawner).size()), spawner->cloud_count_max);
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<game::Rotate>().size(), 1u);
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<game::Shaking>().size(), 4u);
        EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    }
}

} // namespace
