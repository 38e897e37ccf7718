/*
 * Looks into the running game's objects and log on behalf of the tests. Only the advert wait
 * advances the game, frame by frame; the star count and the log check judge the state as it
 * stands, so a test runs the frames it needs first.
 */
#include "tests/e2e/Screens.h"

#include <gtest/gtest.h>

#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/Text.h"
#include "game/services/SDK.h"
#include "game/stage/LevelItem.h"
#include "game/stage/StagePanel.h"
#include "tests/e2e/GameRun.h"

namespace e2e {

::testing::AssertionResult AdvertsLoaded(GameRun &run, double seconds) {
    // Looks everything up afresh on each call; a missing SDK, manager or implementation counts as
    // not loaded yet.
    auto loaded = [] {
        game::SDK *sdk = game::SDK::Instance.Get();
        ZK::ZAdImpl *impl = sdk && sdk->ADMgr ? sdk->ADMgr->Impl() : nullptr;
        return impl && impl->IsAdLoaded(ZK::ZAdType::Rewarded) && impl->IsAdLoaded(ZK::ZAdType::Interstitial);
    };
    // The check comes before each frame, so adverts already loaded cost no frames.
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && !loaded(); ++frame)
        run.Frames(1);
    // Asked again because the loop also ends on a spent budget, and its last frame may have
    // completed the load.
    if (loaded())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the advert layer loaded no rewarded video and interstitial in " << seconds
                                         << " s";
}

int StarsShownForLevel(int level) {
    game::StagePanel *chooser = game::StagePanel::Current();
    if (!chooser || !chooser->listView2)
        return -1;
    for (engine::ListViewItem *item : chooser->listView2->shownItems()) {
        auto *cell = item->gameObject().GetComponent<game::LevelItem>();
        // Compares the whole text, so level 3 does not match a cell reading 13.
        if (!cell || !cell->text_Level || cell->text_Level->text() != std::to_string(level))
            continue;
        // Hidden content gives -1, keeping it distinct from a visible cell with 0 stars lit.
        if (!cell->mContentRootObj || !cell->mContentRootObj->activeInHierarchy())
            return -1;
        int lit = 0;
        for (const auto &star : cell->starList)
            lit += star && star->activeInHierarchy() ? 1 : 0;
        return lit;
    }
    return -1;
}

void ExpectOnlyErrorsAbout(const engine::LogCapture &log, std::initializer_list<std::string_view> parts) {
    for (const std::string &line : log.Texts(engine::LogLevel::Error)) {
        bool known = false;
        // Substring match: a note may sit anywhere in the line.
        for (std::string_view part : kServiceNotes)
            known = known || line.find(part) != std::string::npos;
        for (std::string_view part : parts)
            known = known || line.find(part) != std::string::npos;
        // EXPECT lets the loop go on, so one run reports each unexpected line.
        EXPECT_TRUE(known) << "unexpected error line: " << line;
    }
}

} // namespace e2e
