// A supply crate shot shows its bonus bullets on the screen, rising from where the text rests on the interface canvas.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/stage/BulletScript.h"
#include "game/stage/FlyWordsInScreen.h"
#include "tests/game/stage/StageTestSupport.h"

namespace {

class CrateScreenTextTest : public stagetest::StageTest {
  protected:
    void Shoot(const char *tag, const char *name) {
        auto &target = engine::GameObject::Create(name);
        target.SetTag(tag);
        auto &box = target.AddComponent<engine::BoxCollider>();
        engine::Physics::SyncTransforms();
        engine::GameObject::Create("Bullet_Prefab").AddComponent<game::BulletScript>().HitedEffect(&box);
    }
};

TEST_F(CrateScreenTextTest, ACrateHitRisesBulletPlusItsBonusOnTheScreenAndAPumpkinHitDoesNot) {
    MakeSpawner(nullptr);
    // The text sits 160 above the middle of a canvas scaled for a smaller screen than its design.
    auto &canvas = engine::GameObject::Create("UICanvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    canvas.transform().SetLocalScale(engine::Vector3(0.5f, 0.5f, 1.f));
    auto &words = engine::GameObject::Create("FlyWordInScreen", &canvas.transform());
    auto &rect = words.AddComponent<engine::RectTransform>();
    rect.SetAnchoredPosition(engine::Vector2(0.f, 160.f));
    auto &text = words.AddComponent<engine::Text>();
    words.AddComponent<game::FlyWordsInScreen>();
    gm->flyWordInScreen = &text;
    engine::Engine::StepFrame(stagetest::kStep);
    const engine::Vector3 rest = words.transform().localPosition();

    Shoot("qiqiu", "南瓜");
    EXPECT_EQ(text.text(), "") << "a pumpkin gives no bullets";

    Shoot("qiqiu", "箱子");
    EXPECT_EQ(text.text(), "Bullet + " + std::to_string(gm->hitBoxAddBulletNum));
    EXPECT_TRUE(words.activeSelf());
    EXPECT_EQ(text.color, engine::Color(1.f, 1.f, 1.f, 1.f));
    // Halfway through the rise (0.2 s wait, then 2 s) it is half of 300 above where it rested, on the canvas.
    engine::Engine::StepFrames(60, stagetest::kStep);
    EXPECT_NEAR(words.transform().localPosition().y, rest.y + 150.f, 6.f);
    EXPECT_NEAR(words.transform().localPosition().x, rest.x, 1e-3f);
    engine::Engine::StepFrames(60, stagetest::kStep);
    EXPECT_FALSE(words.activeSelf()) << "hidden when its rise ends";
}

} // namespace
