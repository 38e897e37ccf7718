// A short headless run on the shipped content: a panel opens and closes and a sound plays on the null device.
#include <filesystem>

#include "FoundationTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneFile.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/panels/UIManager.h"

namespace game {
namespace {

class HeadlessRunTest : public testing::FoundationTest {};

TEST_F(HeadlessRunTest, APanelOpensAndClosesAndASoundPlays) {
    // Opened before anything else, so the final count of errors covers opening, playing and
    // closing alike.
    engine::LogCapture log;
    // The canvas path has to exist before PushPanel, which places the panel under its last node.
    MakeCanvas();
    engine::GameObject::Create("Main Camera").AddComponent<engine::AudioListener>();
    engine::Engine::StepFrames(5, 0.02);

    UIBase *panel = UIManager::Instance().PushPanel(UIPanelType::TipsPanel);
    ASSERT_NE(panel, nullptr);
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    // Five frames are 0.1 s, so a playing source must have passed the 0.05 s checked below, with
    // room for a late start.
    engine::Engine::StepFrames(5, 0.02);
    auto *source = GameObjectPool::Instance().gameObjectPool["EffectClip"].front()->GetComponent<engine::AudioSource>();
    EXPECT_EQ(engine::AudioSystem::Device().backendName(), "null");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->time(), 0.05f);

    // The panel is addressed by the name of its instantiated object, which carries the "(Clone)"
    // suffix.
    UIManager::Instance().PopPanel("TipsPanel(Clone)");
    // Two seconds are enough for the closing to shrink the panel and for the clip to end and its
    // carrier to return. The panel object outlives the pop, which is why its scale can still be
    // read.
    engine::Engine::StepFrames(100, 0.02);
    EXPECT_TRUE(UIManager::Instance().panelStack.empty());
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->gameObject().activeSelf()); // back in the pool
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(HeadlessRunTest, TheFirstSceneHoldsThePanelLayer) {
    // The process id keeps parallel runs apart, and clearing the folder first stops files left by
    // an earlier run from shaping this one.
    const auto data =
        std::filesystem::temp_directory_path() / ("wildshot-foundation-headless-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    engine::Platform::SetPersistentDataPath(data);
    bool built = false;
    // Replaces the empty scenes of the fixture with the real scene file and keeps the result, so
    // that a failed load stops the test at ASSERT_TRUE.
    engine::SceneManager::SetSceneBuilder([&](const std::string &name, engine::Scene &into) {
        built = engine::SceneFile::LoadScene(name, into);
        return built;
    });
    engine::SceneManager::LoadScene("Main");
    engine::Engine::StepFrames(3, 0.02);
    ASSERT_TRUE(built);

    engine::Transform *layer = UIManager::Instance().CanvasTransform();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->gameObject().name(), "PopPanel");
    UIBase *toast = UIManager::Instance().PushTips(UIPanelType::TipsPanel);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->transform().parent(), layer);
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    engine::Engine::StepFrames(3, 0.02);
    auto &carriers = GameObjectPool::Instance().gameObjectPool["EffectClip"];
    ASSERT_FALSE(carriers.empty());
    EXPECT_TRUE(carriers.front()->GetComponent<engine::AudioSource>()->isPlaying());
    // The engine is reset while the data folder still exists; the folder is deleted after that.
    engine::Engine::Reset();
    std::filesystem::remove_all(data);
}

} // namespace
} // namespace game
