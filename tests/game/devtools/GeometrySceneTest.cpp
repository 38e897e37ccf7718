#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/LineDrawing.h"
#include "game/devtools/GeometryScenes.h"
#include "game/foundation/util/MyTools.h"
#include "tests/support/GameFixture.h"

namespace game::devtools {
namespace {

class GeometrySceneTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        MyTools::ClearLine();
        MyTools::ClearScreenLines();
    }
    void TearDown() override {
        MyTools::ClearLine();
        MyTools::ClearScreenLines();
        GameFixture::TearDown();
    }
};

TEST_F(GeometrySceneTest, TheTestSceneDrawsItsLinesAndWalksTheMarker) {
    engine::SceneManager::LoadScene("DevGeometry");
    engine::Engine::StepFrame(0.02); // loads the scene at the frame's end
    engine::Engine::StepFrame(0.02); // starts its scripts
    engine::GameObject *enemy = engine::GameObject::Find("Enemy");
    ASSERT_NE(enemy, nullptr);
    // (Inside a test body plain Test names gtest's base class.)
    auto *walker = enemy->GetComponent<devtools::Test>();
    ASSERT_NE(walker, nullptr);

    // Test3 fitted its four lines; each frame draws them (and the two markers) on the screen.
    EXPECT_EQ(MyTools::linePoint.size(), 4u);
    EXPECT_GE(MyTools::ScreenLines().size(), 4u + 6u);

    const glm::vec3 start = enemy->transform().position();
    engine::Engine::StepFrames(100, 0.02);
    const glm::vec3 now = enemy->transform().position();
    EXPECT_GT(glm::distance(start, now), 0.f);
    EXPECT_TRUE(std::isfinite(now.x) && std::isfinite(now.y));
    EXPECT_FLOAT_EQ(now.z, 0);
}

TEST_F(GeometrySceneTest, TheFallingPathIsDrawnAsWorldLinePairs) {
    engine::GameObject &gun = engine::GameObject::Create("Gun");
    auto &parabola = gun.AddComponent<Parabola>();
    parabola.maxLength = 2; // ten steps of 0.2
    engine::LineDrawing::Clear();
    parabola.LateUpdate();
    const auto &lines = engine::LineDrawing::Lines();
    ASSERT_EQ(lines.size(), 5u);
    // The first step falls by 0.013, the second by 0.026 more.
    EXPECT_NEAR(lines[0].start.z, 0.2f, 1e-5f);
    EXPECT_NEAR(lines[0].start.y, -0.013f, 1e-5f);
    EXPECT_NEAR(lines[0].end.y, -0.039f, 1e-5f);
    EXPECT_TRUE(parabola.m_List.empty());
    engine::LineDrawing::Clear();
}

} // namespace
} // namespace game::devtools
