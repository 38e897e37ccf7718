// Whole-game runs at the phone screen sizes we lay out for: the stage display's controls stay whole on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menu/UIController.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"
#include "tests/e2e/GameRun.h"

namespace {

struct ScreenSize {
    int width, height;
};

class ScreenSizeRun : public ::testing::TestWithParam<ScreenSize> {
  protected:
    void TearDown() override {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
    }
};

/// Names the corners of an element that fall off a w x h screen (empty when it is whole on screen).
std::string OffScreen(const engine::GameObject &element, float w, float h) {
    const auto *rect = dynamic_cast<const engine::RectTransform *>(&element.transform());
    if (!rect)
        return element.name() + " has no rect";
    std::string off;
    for (const auto &c : rect->GetWorldCorners()) {
        if (c.x < -0.5f || c.y < -0.5f || c.x > w + 0.5f || c.y > h + 0.5f)
            off += fmt::format(" ({:.0f}, {:.0f})", c.x, c.y);
    }
    return off.empty() ? off : element.name() + off;
}

TEST_P(ScreenSizeRun, TheStageDisplaysControlsStayOnScreen) {
    const ScreenSize size = GetParam();
    e2e::TempDataDir data(fmt::format("screen-{}x{}", size.width, size.height));
    e2e::GameRun run(data.path());
    engine::Screen::SetSize(size.width, size.height);
    run.Frames(2);
    game::StagePanel::Current()->btn_PlayClick();
    run.Seconds(1.5);
    auto *panel = game::BattlePanel::instance.Get();
    ASSERT_TRUE(panel && panel->btn_Back && panel->Text_BulletNum && panel->image_Score && panel->infraredbtn);
    const float w = float(size.width), h = float(size.height);
    for (const engine::GameObject *element : {&panel->btn_Back->gameObject(), &panel->Text_BulletNum->gameObject(),
                                              &panel->image_Score->gameObject(), &panel->infraredbtn->gameObject()}) {
        EXPECT_EQ(OffScreen(*element, w, h), "") << size.width << "x" << size.height;
    }
    // One bullet icon per bullet in the magazine, each whole on screen and beside the one before it.
    const int bullets = game::GameManager::Instance().BulletNumber();
    ASSERT_GT(bullets, 0);
    ASSERT_EQ(static_cast<int>(panel->list_Bullet.size()), bullets);
    float lastRight = -1.f;
    for (const auto &icon : panel->list_Bullet) {
        ASSERT_TRUE(icon && icon->activeInHierarchy());
        EXPECT_EQ(OffScreen(*icon, w, h), "") << size.width << "x" << size.height;
        const auto corners = dynamic_cast<const engine::RectTransform &>(icon->transform()).GetWorldCorners();
        EXPECT_GE(corners[0].x, lastRight - 0.5f) << "icons overlap at " << size.width << "x" << size.height;
        lastRight = corners[2].x;
    }
}

// On the home screen the chooser's Play sits whole on screen and clear of the tab bar, raised tab included.
TEST_P(ScreenSizeRun, PlayStaysClearOfTheTabBar) {
    const ScreenSize size = GetParam();
    e2e::TempDataDir data(fmt::format("home-{}x{}", size.width, size.height));
    e2e::GameRun run(data.path());
    engine::Screen::SetSize(size.width, size.height);
    run.Seconds(1.5);
    auto *chooser = game::StagePanel::Current();
    auto *ui = &game::UIController::Instance();
    ASSERT_TRUE(chooser && chooser->btn_Play && ui && ui->tr_DownPanel && ui->tr_Select);
    EXPECT_EQ(OffScreen(*chooser->btn_Play, float(size.width), float(size.height)), "");
    const auto play = dynamic_cast<const engine::RectTransform &>(chooser->btn_Play->transform()).GetWorldCorners();
    const float barTop = std::max(ui->tr_DownPanel->GetWorldCorners()[1].y, ui->tr_Select->GetWorldCorners()[1].y);
    EXPECT_GT(play[0].y, barTop) << size.width << "x" << size.height;
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenSizeRun,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1600, 720}, ScreenSize{2340, 1080}),
                         [](const auto &info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

} // namespace
