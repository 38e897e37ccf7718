/*
 * Grants money through the menu controller and checks the burst of coins that shows it: the saved
 * sum changes at once, while the coins scatter, fly to the counter and are switched off in the
 * pool. The fixture builds by hand the menu parts that the burst reads. Time moves in fixed
 * frames, and the first test also scripts the random draws, which makes positions and moments
 * predictable. The other tests cover the money label, which follows the saved sum, and a burst
 * switched off early.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/save/SaveData.h"
#include "game/menu/AddMoneyTween.h"
#include "game/menu/UIController.h"
#include "tests/game/stage/StageTestSupport.h"

using game::AddMoneyTween;

namespace {

// The menu controller with its coin layer, the shipped burst template, a money label and a coin icon to fly to.
class CoinBurstTest : public stagetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        save = &game::SaveData::SetInstance(game::SaveData{});
        save->Money(1000);
        ui = &game::UIController::Instance();
        auto &layer = engine::GameObject::Create("AddMoneyPanel", &ui->transform());
        layer.transform().SetPosition(engine::Vector3(540.f, 960.f, 0.f));
        ui->tr_AddMoneyPanel = &layer.transform();
        auto templ = engine::Resources::Load<engine::GameObject>("Prefabs/UI/AddMoneyTween");
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs on a
        // menu without its template.
        ASSERT_TRUE(templ);
        ui->item_AddMoneyTween = templ.Get();
        auto &icon = engine::GameObject::Create("CoinIcon", &ui->transform());
        icon.transform().SetPosition(kCounter);
        ui->image_Money = &icon.AddComponent<engine::Image>();
        auto &label = engine::GameObject::Create("MoneyText", &ui->transform());
        label.transform().SetLocalScale(engine::Vector3(game::UIController::kRestScale));
        ui->text_Money = &label.AddComponent<engine::Text>();
    }
    void TearDown() override {
        StageTest::TearDown();
        game::SaveData::ResetInstance();
    }
    std::vector<engine::Ref<engine::GameObject>> &Pooled(const char *name) {
        return game::GameObjectPool::Instance().gameObjectPool[name];
    }

    static constexpr engine::Vector3 kCounter{900.f, 1800.f, 0.f};
    game::SaveData *save = nullptr;
    game::UIController *ui = nullptr;
};

TEST_F(CoinBurstTest, CoinsScatterFlyToTheCounterAndGoBackToThePoolWhileTheGrantPaysOnce) {
    auto scripted = std::make_unique<engine::ScriptedRandom>();
    // The script must be in place before the grant. Its first two draws become the first coin's x
    // and y offset from the burst, which the checks near 40 and -100 rely on.
    scripted->Ints({40, -100, 99, 7, 0, 0, 1, 1, 2, 2});
    engine::Random::SetSource(std::move(scripted));
    ui->AddMoney(300, 2);
    EXPECT_EQ(save->Money(), 1300);
    // The pool lists objects in use as well as idle ones: the size tells how many were made, and
    // activeSelf whether one is in use.
    ASSERT_EQ(Pooled("AddMoneyTween").size(), 1u);
    engine::GameObject *burst = Pooled("AddMoneyTween")[0].Get();
    ASSERT_TRUE(burst->activeSelf());
    EXPECT_EQ(&burst->transform().parent()->gameObject(), &ui->tr_AddMoneyPanel->gameObject());
    auto *tween = burst->GetComponent<AddMoneyTween>();
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->itemCount, 2);

    engine::Engine::StepFrames(8, stagetest::kStep); // both coins out, the first nearly at its scatter point
    ASSERT_EQ(tween->list_Item.size(), 2u);
    for (auto &coin : tween->list_Item) {
        ASSERT_TRUE(coin && coin->activeSelf());
        EXPECT_EQ(coin->transform().parent(), &burst->transform());
    }
    const engine::Vector3 first = tween->list_Item[0]->transform().localPosition();
    EXPECT_NEAR(first.x, 40.f, 3.f);
    EXPECT_NEAR(first.y, -100.f, 6.f);

    float biggest = 0.f;
    bool arrived = false;
    for (int i = 0; i < 30; ++i) { // the flights end about 0.74 s after the grant
        engine::Engine::StepFrame(stagetest::kStep);
        // The punch is short-lived, so the largest scale over these 0.6 s is kept; a look at the
        // end alone could miss it.
        biggest = std::max(biggest, ui->text_Money->transform().localScale().x);
    }
    // 8 + 30 frames of 0.02 s make 0.76 s, just past the end of the flights. The look has to come
    // now: the coins leave list_Item later, and an empty list must not be indexed.
    arrived = glm::length(tween->list_Item[1]->transform().position() - kCounter) < 0.01f &&
              glm::length(tween->list_Item[0]->transform().position() - kCounter) < 0.01f;
    EXPECT_TRUE(arrived) << "the coins end on the money counter's icon";
    EXPECT_GT(biggest, game::UIController::kRestScale + 0.01f) << "an arriving coin punches the money label";

    engine::Engine::StepFrames(40, stagetest::kStep); // 1 s after the last coin set off
    EXPECT_TRUE(tween->list_Item.empty());
    EXPECT_FALSE(burst->activeSelf());
    ASSERT_EQ(Pooled("MoneyItem").size(), 2u);
    for (auto &coin : Pooled("MoneyItem"))
        EXPECT_FALSE(coin->activeSelf());
    EXPECT_FLOAT_EQ(ui->text_Money->transform().localScale().x, game::UIController::kRestScale);
    EXPECT_EQ(save->Money(), 1300) << "the coins only show the grant";

    ui->AddMoney(50, 3);
    engine::Engine::StepFrames(100, stagetest::kStep);
    EXPECT_EQ(save->Money(), 1350);
    EXPECT_EQ(Pooled("AddMoneyTween").size(), 1u) << "the second burst reuses the first";
    // Two coins come back from the pool and one is made, which gives three and not five.
    EXPECT_EQ(Pooled("MoneyItem").size(), 3u);
    EXPECT_FALSE(burst->activeSelf());
}

TEST_F(CoinBurstTest, TheMoneyLabelShowsTheSavedMoneyAndFollowsEveryChange) {
    engine::Engine::StepFrame(stagetest::kStep); // the menu starts
    EXPECT_EQ(ui->text_Money->text(), "1000");
    save->Money(1234);
    // No frame passes between the change and this check, so the label is updated by the change
    // itself, not by a later update.
    EXPECT_EQ(ui->text_Money->text(), "1234");
    engine::Engine::StepFrames(2, stagetest::kStep);
    EXPECT_GT(ui->text_Money->transform().localScale().x, game::UIController::kRestScale) << "a change punches it";
    engine::Engine::StepFrames(20, stagetest::kStep);
    EXPECT_FLOAT_EQ(ui->text_Money->transform().localScale().x, game::UIController::kRestScale);
    save->PlayerName("x");
    EXPECT_EQ(ui->text_Money->text(), "1234") << "other names leave it alone";
}

TEST_F(CoinBurstTest, ABurstCutShortGivesItsCoinsBack) {
    ui->AddMoney(0, 4);
    EXPECT_EQ(save->Money(), 1000);
    engine::Engine::StepFrames(3, stagetest::kStep);
    engine::GameObject *burst = Pooled("AddMoneyTween")[0].Get();
    ASSERT_FALSE(burst->GetComponent<AddMoneyTween>()->list_Item.empty());
    burst->SetActive(false);
    // Hiding the burst would hide its child coins in the scene anyway. activeSelf looks at each
    // coin's own switch, which shows that the coin itself was turned off.
    for (auto &coin : Pooled("MoneyItem"))
        EXPECT_FALSE(coin->activeSelf());
    EXPECT_TRUE(burst->GetComponent<AddMoneyTween>()->list_Item.empty());
}

} // namespace
