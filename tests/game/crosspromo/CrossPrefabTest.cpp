/*
 * Tests the promotion screen that plays a cached game's video, shows animated thumbnails and sends
 * the player to a store page. The tests write a finished cache to disk, so no download is needed,
 * set the screen size where the layout matters, and then call Launch and Open. Run moves time
 * forward by a chosen amount, which makes video frames, thumbnail steps and the countdown
 * predictable. Frames differ in colour, so the centre pixel of the shown texture tells which one
 * is on screen.
 */
#include <cstdlib>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/platform/Screen.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/ImageDrawing.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasScaler.h"
#include "game/services/cross/CrossPrefab.h"
#include "tests/game/crosspromo/CrossSamples.h"
#include "tests/game/crosspromo/CrossTestSupport.h"

namespace crosstest {
namespace {

using game::CrossCampaign;
using game::CrossPrefab;

/// True when the colour is within a few steps of the expected one on every channel.
bool Near(const engine::Color &c, const std::array<int, 3> &want) {
    // Adding 0.5 before the cast rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128. A
    // difference of exactly 8 still passes.
    const int got[3] = {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                        static_cast<int>(c.b * 255 + 0.5f)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 8)
            return false;
    return true;
}

class CrossPrefabTest : public CrossFixture {
  protected:
    void SetUp() override {
        CrossFixture::SetUp();
        engine::UrlOpener::ClearOpenedUrls();
        video = SampleVideo();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // empty video.
        ASSERT_FALSE(video.empty()) << "this FFmpeg cannot write the sample video";
    }
    void TearDown() override {
        // Screen size and opened addresses are global, so they are put back for the tests that
        // follow.
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        engine::UrlOpener::ClearOpenedUrls();
        CrossFixture::TearDown();
    }

    std::string video;

    /// Two games fully cached, as the cache leaves them: this game listed first, then the two promoted ones.
    void CacheTwoGames(const std::string &secondPackage = "com.other.sea") {
        for (const char *name : {"Forest Hunt", "Sea-Fishing"}) {
            // The .meta file beside the clip holds no video, so a screen that picked it up could
            // not show the expected frames.
            WriteFile(data / "Video" / name / "clip.mp4", video);
            WriteFile(data / "Video" / name / "clip.mp4.meta", "not a video");
        }
        WriteFile(data / "Gif/Forest Hunt/0.png", SampleFrame(255, 0, 0));
        WriteFile(data / "Gif/Forest Hunt/1.png", SampleFrame(0, 255, 0));
        WriteFile(data / "Gif/Forest Hunt/1.png.meta", "");
        WriteFile(data / "Gif/Sea-Fishing/0.png", SampleFrame(0, 0, 255));
        game::CrossSaveData &s = State();
        // Three entries against counters of 2, as this game's own entry is not counted. The last
        // field is the name that click reports send as app_name.
        s.packageNeeds = std::vector<game::CrossPackageNeed>{
            {engine::Application::identifier(), "android", 1, "Wild Shot", "", "", "", "", "wild"},
            {"com.other.forest", "android", 1, "Forest Hunt", "", "", "", "", "forest_adj"},
            {secondPackage, "android", 1, "Sea-Fishing", "", "", "", "", "sea_adj"}};
        s.DownLoadVideo = s.DownLoadGif = s.ZipVideoUnpackNum = s.ZipGifUnpackNum = 2;
        game::CrossSaveManager::Save();
    }

    CrossPrefab *Open(CrossCampaign campaign) {
        // ShowPrefab may decline, for instance while an archive is not yet unpacked, and the
        // result is then null. With several screens open the first one found is returned, so a
        // test has to close one before it opens the next.
        manager->ShowPrefab(campaign);
        auto screens = engine::GameObject::FindObjectsOfType<CrossPrefab>();
        return screens.empty() ? nullptr : screens.front();
    }
    static engine::Color Centre(const engine::Texture2D &t) { return t.GetPixel(t.width() / 2, t.height() / 2); }
    static const engine::Texture2D *Shown(const engine::RawImage &image) {
        // Gives null when the widget's texture does not resolve to a Texture2D.
        return dynamic_cast<const engine::Texture2D *>(engine::ImageDrawing::Resolve(image.texture).get());
    }
};

TEST_F(CrossPrefabTest, PortraitScreenPlaysTheVideoFromItsFirstFrameAndAnimatesThumbnails) {
    CacheTwoGames();
    engine::Screen::SetSize(720, 1280);
    Launch();
    // Seeded before Open, so that random choices made while opening repeat from run to run.
    engine::Random::InitState(3);
    CrossPrefab *screen = Open(CrossCampaign::reward);
    ASSERT_NE(screen, nullptr);

    EXPECT_TRUE(screen->VerticalPrefab->gameObject().activeSelf());
    EXPECT_FALSE(screen->HorizontalPrefab->gameObject().activeSelf());
    auto *scaler = screen->GetComponent<engine::CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{720, 1280}));
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.f);
    // Two thumbnails for three listed games: this game does not promote itself.
    ASSERT_EQ(screen->crossGifItems.size(), 2u);
    ASSERT_GE(screen->videoSetNum, 0);
    EXPECT_EQ(screen->text_Title->text(), screen->packageNeeds[static_cast<size_t>(screen->videoSetNum)].game_name);
    EXPECT_FALSE(screen->VideoMask->activeSelf());

    // The first frame is in the texture the video widget shows, before any frame has run.
    const engine::Texture2D *texture = Shown(*screen->Video);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), kVideoWidth);
    EXPECT_TRUE(Near(Centre(*texture), VideoColour(0)));
    // ".meta" companions are never played.
    EXPECT_EQ(screen->ImageDic[0].size(), 2u);

    // 0.3 s later the video shows frame 3; it loops after its tenth frame.
    Run(0.3);
    EXPECT_TRUE(Near(Centre(*Shown(*screen->Video)), VideoColour(3)));
    Run(1.0);
    // 1.3 s have passed since opening, and ten frames of 0.1 s last 1.0 s, so the video is in its
    // second round.
    EXPECT_GE(screen->Decoder().LoopCount(), 1);

    // Each thumbnail shows its frames in turn, 0.1 s each.
    game::CrossGifItem *forest = screen->crossGifItems[0].Get();
    ASSERT_TRUE(forest->Icon->gameObject().activeSelf());
    std::set<std::string> seen;
    // Six samples 0.1 s apart cover the two-frame cycle three times, so both colours turn up
    // whichever frame comes first.
    for (int i = 0; i < 6; ++i) {
        const engine::Color c = Centre(*Shown(*forest->Icon));
        // A blank or wrong picture is recorded as "other" and breaks the comparison after the
        // loop.
        seen.insert(c.r > 0.5f ? "red" : c.g > 0.5f ? "green" : "other");
        Run(0.1);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"red", "green"}));
}

TEST_F(CrossPrefabTest, LandscapeLayoutAndTheCountdownOfEachCampaign) {
    CacheTwoGames();
    engine::Screen::SetSize(1280, 720);
    Launch();
    for (auto [campaign, seconds] :
         {std::pair{CrossCampaign::interstitial, 5.0}, std::pair{CrossCampaign::reward, 25.0}}) {
        SCOPED_TRACE(seconds);
        CrossPrefab *screen = Open(campaign);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->HorizontalPrefab->gameObject().activeSelf());
        EXPECT_FALSE(screen->VerticalPrefab->gameObject().activeSelf());
        EXPECT_EQ(screen->GetComponent<engine::CanvasScaler>()->referenceResolution, (engine::Vector2{1280, 720}));
        EXPECT_EQ(screen->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, 1.f);
        EXPECT_EQ(screen->Text_CountDown->text(), std::to_string(static_cast<int>(seconds)));

        // Leaves 2.4 s on the clock: 5 - 2.6 for the interstitial, 25 - 22.6 for the reward. The
        // text reads 2 and not 3, so the count is not rounded up.
        Run(seconds - 2.4);
        EXPECT_EQ(screen->Text_CountDown->text(), "2");
        EXPECT_FALSE(screen->btn_Close->gameObject().activeSelf());
        screen->ClosePrefab();
        Run(2.5);
        // The old screen has to be gone before the next Open, which could otherwise hand it back
        // instead of the new one.
        ASSERT_EQ(engine::GameObject::FindObjectsOfType<CrossPrefab>().size(), 0u) << "close destroys the screen";

        screen = Open(campaign);
        // This time the countdown runs out, with 0.2 s to spare, and the close button takes the
        // counter's place.
        Run(seconds + 0.2);
        EXPECT_TRUE(screen->btn_Close->gameObject().activeSelf());
        EXPECT_FALSE(screen->Image_CountDown->gameObject().activeSelf());
        EXPECT_TRUE(screen->CanGetCallBack);
        // The flag falls during the click itself, while the screen object is looked for only after
        // some time has passed.
        screen->btn_Close->onClick.Invoke();
        EXPECT_FALSE(screen->CanGetCallBack);
        Run(0.1);
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<CrossPrefab>().size(), 0u);
    }
}

TEST_F(CrossPrefabTest, ThumbnailsSwitchTheGameAndDownloadReportsAndOpensTheStorePage) {
    // The second game gets a text that is no package name; the last part of the test relies on it.
    CacheTwoGames("not a package; rm -rf /");
    server.SetClickStatuses({200});
    Launch();
    CrossPrefab *screen = Open(CrossCampaign::interstitial);
    ASSERT_NE(screen, nullptr);

    // The test does not depend on which game Open shows first, as this tap settles on Forest Hunt.
    screen->crossGifItems[0]->btn_Click->onClick.Invoke();
    EXPECT_EQ(screen->text_Title->text(), "Forest Hunt");
    EXPECT_TRUE(screen->crossGifItems[0]->Select->activeSelf());
    Run(0.35);
    // Taken 0.35 s into the clip, so that a restart would visibly change the time.
    const double playing = screen->Decoder().CurrentTime();
    screen->crossGifItems[0]->btn_Click->onClick.Invoke();
    EXPECT_EQ(screen->Decoder().CurrentTime(), playing) << "tapping the game shown does not restart its video";

    engine::LogCapture log;
    screen->btn_Download->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return server.RequestsFor("/adjust/onelink_click").size() == 1; }));
    // Only a report that has been answered makes room for the next one of the same game.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("发送成功"); }));
    Run(0.2);
    screen->btn_Download->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return server.RequestsFor("/adjust/onelink_click").size() == 2; }));
    const Seen click = server.RequestsFor("/adjust/onelink_click").back();
    EXPECT_EQ(click.query.at("app_name"), "forest_adj");
    EXPECT_EQ(click.query.at("media_source"), "Wild Shot");
    EXPECT_EQ(click.query.at("campaign"), "interstitial");
    // Each press opens the page again, so two downloads of the same game leave two equal entries.
    EXPECT_EQ(engine::UrlOpener::OpenedUrls(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.other.forest",
                                        "https://play.google.com/store/apps/details?id=com.other.forest"}));

    // The other game: its title, its selection frame alone; its package is no store name, so no page opens.
    screen->crossGifItems[1]->btn_Click->onClick.Invoke();
    EXPECT_EQ(screen->text_Title->text(), "Sea-Fishing");
    EXPECT_FALSE(screen->crossGifItems[0]->Select->activeSelf());
    EXPECT_TRUE(screen->crossGifItems[1]->Select->activeSelf());
    screen->btn_Download->onClick.Invoke();
    // The report still goes out for this game. Only the page is held back, so the opened list
    // stays at its two earlier entries.
    ASSERT_TRUE(RunUntil([&] { return server.RequestsFor("/adjust/onelink_click").size() == 3; }));
    EXPECT_EQ(engine::UrlOpener::OpenedUrls().size(), 2u);
}

TEST_F(CrossPrefabTest, ScreenWaitsUntilEveryArchiveIsUnpacked) {
    CacheTwoGames();
    Launch();
    // One short of the two games, while the video counter stays at 2: a single missing frame
    // archive is enough to hold the screen back.
    State().ZipGifUnpackNum = 1;
    engine::LogCapture log;
    EXPECT_EQ(Open(CrossCampaign::reward), nullptr);
    EXPECT_TRUE(log.Contains("广告未准备好"));
    EXPECT_TRUE(CrossPrefab::IsPackageName("com.other.sea_2"));
    // "com" has only one part, "1com.x" starts with a digit and "com..x" has an empty part; the
    // last two hold characters, / and &, that a package name cannot have.
    for (const char *bad : {"", "com", "1com.x", "com..x", "com.x/../y", "com.x&id=y"})
        EXPECT_FALSE(CrossPrefab::IsPackageName(bad)) << bad;
}

} // namespace
} // namespace crosstest
