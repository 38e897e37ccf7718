/*
 * Checks that a singleton component is made on first use, found if the scene already holds one,
 * and rebuilt after its scene is replaced. The tests go through Instance, with empty scenes set up
 * first so that no scene file adds objects of its own.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/foundation/core/MonoSingleton.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameFixture.h"

using engine::Engine;
using engine::GameObject;

namespace game {
namespace {

class AudioManagerStandIn : public MonoSingleton<AudioManagerStandIn> {
  public:
    // A member of the component, so a rebuilt manager starts again from 0.
    int awakes = 0;
    void Awake() override { ++awakes; }
};

class MonoSingletonTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        testsupport::UseEmptyScenes();
    }
};

TEST_F(MonoSingletonTest, CreatesANamedObjectOnceAndRunsItsAwake) {
    auto &a = AudioManagerStandIn::Instance();
    EXPECT_EQ(a.gameObject().name(), "AudioManagerStandIn");
    EXPECT_EQ(a.awakes, 1);
    EXPECT_EQ(&AudioManagerStandIn::Instance(), &a);
    EXPECT_EQ(GameObject::FindObjectsOfType<AudioManagerStandIn>().size(), 1u);
}

TEST_F(MonoSingletonTest, FindsTheFirstOfTwoAndReportsIt) {
    auto &first = GameObject::Create("one").AddComponent<AudioManagerStandIn>();
    GameObject::Create("two").AddComponent<AudioManagerStandIn>();
    // Opened after both objects exist, so the single error recorded comes from the Instance call.
    engine::LogCapture log;
    EXPECT_EQ(&AudioManagerStandIn::Instance(), &first);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"AudioManagerStandIn的实例在当前场景不唯一"});
}

TEST_F(MonoSingletonTest, ASceneReplacementRebuildsTheManagerInTheNewScene) {
    auto *before = &AudioManagerStandIn::Instance();
    engine::SceneManager::LoadScene("Next");
    // The replacement is complete after this frame. HasInstance must then be asked before
    // Instance, which would create a new manager.
    Engine::StepFrame(0.02);
    EXPECT_FALSE(AudioManagerStandIn::HasInstance()) << "destroyed with its scene";
    auto &after = AudioManagerStandIn::Instance();
    EXPECT_EQ(after.gameObject().scene().name(), engine::SceneManager::GetActiveScene().name());
    EXPECT_EQ(after.awakes, 1);
    (void)before;
}

} // namespace
} // namespace game
