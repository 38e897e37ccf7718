/*
 * Checks two pop-up labels that format a number, rise and then end differently. The fixture puts a
 * text label and the label component under test on one object, and the tests drive them by
 * stepping frames. The board score fades, returns to its start and stays active for reuse, while
 * the bullet bonus deactivates its object.
 */
#include "game/stage/FlyWords.h"
#include "engine/ui/Text.h"
#include "game/stage/FlyWordsInScreen.h"
#include "tests/game/stage/StageTestSupport.h"

namespace {

class FlyWordsTest : public stagetest::StageTest {
  protected:
    // The text goes on before the component under test, so it is already there when that component
    // is added.
    template <class W> W &Make(engine::Text *&text) {
        auto &go = engine::GameObject::Create("Words");
        text = &go.AddComponent<engine::Text>();
        return go.AddComponent<W>();
    }
};

TEST_F(FlyWordsTest, BoardScoreRisesFadesAndStaysActive) {
    engine::Text *text = nullptr;
    auto &words = Make<game::FlyWords>(text);
    words.SetWord("25");
    EXPECT_EQ(text->text(), "+25");
    EXPECT_EQ(text->color.a, 1.f);
    engine::Engine::StepFrames(60, stagetest::kStep); // 1.2 s: rising, faded out
    EXPECT_GT(words.transform().localPosition().y, 100.f);
    EXPECT_NEAR(text->color.a, 0.f, 1e-3f);
    // Another 1.2 s, 2.4 s in all, brings the label back to its local origin.
    engine::Engine::StepFrames(60, stagetest::kStep);
    EXPECT_EQ(words.transform().localPosition(), engine::Vector3(0.f));
    EXPECT_TRUE(words.gameObject().activeSelf());
    words.SetWord("40"); // set again: opaque white from the start
    EXPECT_EQ(text->text(), "+40");
    EXPECT_EQ(text->color.a, 1.f);
}

TEST_F(FlyWordsTest, BonusBulletsTextHidesWhenItsRiseEnds) {
    engine::Text *text = nullptr;
    auto &words = Make<game::FlyWordsInScreen>(text);
    words.SetWord("5");
    EXPECT_EQ(text->text(), "Bullet + 5");
    engine::Engine::StepFrames(120, stagetest::kStep);
    EXPECT_FALSE(words.gameObject().activeSelf());
}

} // namespace
