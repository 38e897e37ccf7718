/*
 * Checks that particle effects come from a pool, are parented under a holder, and go back to the
 * pool once they stop. The fixture builds the game manager object and the holder below it before a
 * test plays anything; the tests then look into the pool under the effect's name. The last test
 * loads prefabs by path, where a path that finds nothing gives an empty result and no log line.
 */
#include "game/foundation/particles/ParticleManager.h"

#include "FoundationTestSupport.h"
#include "game/foundation/core/AssetManager.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/stage/GameManager.h"

namespace game {
namespace {

class ParticleManagerTest : public testing::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto &stage = engine::GameObject::Create("GameManager");
        stage.AddComponent<GameManager>();
        holder = &engine::GameObject::Create(ParticleManager::kHolderName, &stage.transform()).transform();
    }
    engine::Transform *holder = nullptr;
};

TEST_F(ParticleManagerTest, SplashesArePooledParkedAndScaled) {
    const engine::Quaternion none(1, 0, 0, 0);
    ParticleManager::Instance().PlayParticle(EParticleType::水花溅落, {1, 0, 0}, none, 1.f, true);
    ParticleManager::Instance().PlayParticle(EParticleType::水花溅落, {2, 0, 0}, none, 2.f, true);
    auto &list = GameObjectPool::Instance().gameObjectPool["水花溅落"];
    // No time passes between the two calls, so the first splash is still in use and the pool grows
    // to two.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->transform().parent(), holder);
    EXPECT_EQ(list[1]->transform().parent(), holder);
    EXPECT_NEAR(list[1]->transform().localScale().x, 0.3735432f, 1e-6);
    EXPECT_TRUE(ParticleManager::Instance().playingParticle->isPlaying());
}

TEST_F(ParticleManagerTest, AStoppedEffectReturnsItselfAndIsReused) {
    const engine::Quaternion none(1, 0, 0, 0);
    ParticleManager::Instance().PlayParticle(EParticleType::击中鸟雀, {0, 0, 0}, none);
    // The pointer is kept over the run so that the later checks look at the same object, which is
    // deactivated at the end of the burst and not destroyed.
    engine::GameObject *effect = GameObjectPool::Instance().gameObjectPool["击中鸟雀"][0].Get();
    RunRealSeconds(0.2);
    EXPECT_TRUE(effect->activeSelf());
    RunRealSeconds(2.0); // the burst has died out
    EXPECT_FALSE(effect->activeSelf());
    ParticleManager::Instance().PlayParticle(EParticleType::击中鸟雀, {0, 0, 0}, none);
    // Still one entry: the second call woke the parked object instead of creating another.
    EXPECT_EQ(GameObjectPool::Instance().gameObjectPool["击中鸟雀"].size(), 1u);
    EXPECT_TRUE(effect->activeSelf());
}

TEST_F(ParticleManagerTest, ResourcesLoadQuietlyOrGiveNone) {
    engine::LogCapture log;
    EXPECT_FALSE(AssetManager::LoadAssetsFormResource<engine::GameObject>("Prefabs/Particle/none"));
    EXPECT_FALSE(AssetManager::LoadAssetsFormResource<engine::GameObject>(""));
    EXPECT_TRUE(log.AllTexts().empty());
    EXPECT_TRUE(AssetManager::LoadAssetsFormResource<engine::GameObject>("Prefabs/Particle/鸭子起飞"));
}

} // namespace
} // namespace game
