/*
 * Drives the cross-promotion downloader against a test server: it fetches a list of games,
 * downloads a video and a frame archive for the other games in it, unpacks them under the data
 * folder and records its progress in a state file. Tests first set what the server answers, then
 * call Launch, then let time pass with Run or RunUntil before they look at requests, files, log
 * lines or counters. A second Launch in a test stands for the next start, with the files of the
 * first still on disk. The last tests cover the click reports and the advertising id they carry.
 */
#include <algorithm>
#include <set>

#include "engine/core/Debug.h"
#include "tests/game/crosspromo/CrossTestSupport.h"

namespace crosstest {
namespace {

using game::CrossDownManager;
using game::CrossGameDefines;
using game::CrossSaveData;

class CrossDownManagerTest : public CrossFixture {
  protected:
    // The archive made from this clip must be longer than 1000 bytes, because one test cuts the
    // download there and another starts from a 700-byte partial file.
    std::string forestClip = Noise(5000, 1);
    std::string forestVideo = MakeZip({{"forest.mp4", forestClip}});
    std::string forestGif = MakeZip({{"0.png", "frame0"}, {"1.png", "frame1"}});
    std::string seaClip = Noise(3000, 2);
    std::string seaVideo = MakeZip({{"sea.mp4", seaClip}});
    std::string seaGif = MakeZip({{"0.png", "sea0"}});

    /// This game itself, "Forest Hunt" and "Sea:Fishing" (a name with a colon).
    void ServeTwoGames() {
        // The list below also names own_v.zip and own_g.zip, which are not set up here, since this
        // game's own entry must not be downloaded.
        server.SetFile("forest_v.zip", forestVideo);
        server.SetFile("forest_g.zip", forestGif);
        server.SetFile("sea_v.zip", seaVideo);
        server.SetFile("sea_g.zip", seaGif);
        server.SetListAnswers({{200, ListAnswer({Entry(engine::Application::identifier(), "Wild Shot",
                                                       server.FileUrl("own_v.zip"), server.FileUrl("own_g.zip")),
                                                 Entry("com.other.forest", "Forest Hunt",
                                                       server.FileUrl("forest_v.zip"), server.FileUrl("forest_g.zip")),
                                                 Entry("com.other.sea", "Sea:Fishing", server.FileUrl("sea_v.zip"),
                                                       server.FileUrl("sea_g.zip"))})}});
    }
    // Tests for equality, so n is the number of games to be unpacked without this game itself: 2
    // for the list above, although it has 3 entries.
    bool AllUnpacked(int n) {
        const CrossSaveData &s = State();
        return s.ZipVideoUnpackNum == n && s.ZipGifUnpackNum == n;
    }
};

TEST_F(CrossDownManagerTest, FreshFetchCachesTwoGamesVideosFirst) {
    ServeTwoGames();
    engine::LogCapture log;
    Launch();
    Run(2.9);
    EXPECT_TRUE(server.RequestsFor("/adjust/cache_cross_video").empty()) << "the list waits 3 s";
    ASSERT_TRUE(RunUntil([&] { return AllUnpacked(2); }));

    const auto list = server.RequestsFor("/adjust/cache_cross_video");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].query.at("ifa"), "");
    EXPECT_EQ(list[0].query.at("app_name"), "Wild Shot");
    EXPECT_EQ(list[0].query.at("os"), "android");

    // The state file holds every entry (this game's too, the colon made a dash) and the counters.
    const nlohmann::json file = StateFile();
    ASSERT_TRUE(file.is_object());
    ASSERT_EQ(file["packageNeeds"].size(), 3u);
    EXPECT_EQ(file["packageNeeds"][2]["game_name"], "Sea-Fishing");
    EXPECT_EQ(file["DownLoadVideo"], 2);
    EXPECT_EQ(file["DownLoadGif"], 2);
    EXPECT_EQ(file["ad_cache_start"], true);
    EXPECT_EQ(ReadFile(data / "Video/Forest Hunt/forest.mp4"), forestClip);
    EXPECT_EQ(ReadFile(data / "Video/Sea-Fishing/sea.mp4"), seaClip);
    EXPECT_EQ(ReadFile(data / "Gif/Forest Hunt/1.png"), "frame1");
    EXPECT_EQ(ReadFile(data / "Gif/Sea-Fishing/0.png"), "sea0");
    EXPECT_TRUE(fs::exists(data / "Video/Forest Hunt.zip")) << "archives stay after unpacking";
    EXPECT_TRUE(server.RequestsFor("/files/own_v.zip").empty()) << "this game is never downloaded";

    // Every video archive is fetched before the first frame archive.
    std::vector<std::string> order;
    // Only GET requests for files are kept, so the HEAD requests and the list call do not disturb
    // the order; rfind with position 0 tests for a prefix.
    for (const Seen &s : server.Requests())
        if (s.method == "GET" && s.path.rfind("/files/", 0) == 0)
            order.push_back(s.path);
    EXPECT_EQ(order, (std::vector<std::string>{"/files/forest_v.zip", "/files/sea_v.zip", "/files/forest_g.zip",
                                               "/files/sea_g.zip"}));
    EXPECT_TRUE(log.Contains("视频解压数量已最大 可以开始处理Gif了"));
    EXPECT_TRUE(log.Contains("Sea-Fishing    ==="));

    // A second launch finds everything done: nothing downloads again, and it starts the frame stage once.
    log.Clear();
    Launch();
    // The log was cleared before this launch, so the line cannot be one left over from the first.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("全部Gif下载完毕"); }));
    // One more second gives a repeated start of the frame stage time to show up in the count
    // below.
    Run(1);
    EXPECT_TRUE(log.Contains("全部下载完毕"));
    const auto texts = log.AllTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "视频解压数量已最大 可以开始处理Gif了"), 1);
    EXPECT_EQ(server.RequestsFor("/files/forest_v.zip").size(), 2u) << "HEAD and GET of the first launch only";
    EXPECT_EQ(State().ZipGifUnpackNum, 2);
}

TEST_F(CrossDownManagerTest, CutDownloadResumesWithARangeOnTheNextLaunch) {
    ServeTwoGames();
    server.SetFile("forest_v.zip", forestVideo, Serve::Cut, 1000);
    Launch();
    // The two requests are the HEAD and the GET. They are awaited first because file_size throws
    // while the archive does not exist yet.
    ASSERT_TRUE(RunUntil([&] { return server.RequestsFor("/files/forest_v.zip").size() == 2; }));
    Run(1);
    ASSERT_TRUE(RunUntil([&] { return fs::file_size(data / "Video/Forest Hunt.zip") == 1000; }));
    Run(1);
    EXPECT_EQ(State().DownLoadVideo, 0) << "a cut stream is not complete";
    EXPECT_FALSE(fs::exists(data / "Video/Forest Hunt"));

    server.SetMode("forest_v.zip", Serve::Whole);
    Launch();
    ASSERT_TRUE(RunUntil([&] { return AllUnpacked(2); }));
    const auto requests = server.RequestsFor("/files/forest_v.zip");
    // At least a HEAD and a GET from each of the two launches.
    ASSERT_GE(requests.size(), 4u);
    // The 1000 bytes on disk are offsets 0 to 999, so the request resumes at offset 1000; status
    // 206 means that only the rest was sent.
    EXPECT_EQ(requests.back().range, "bytes=1000-");
    EXPECT_EQ(requests.back().status, 206);
    EXPECT_EQ(ReadFile(data / "Video/Forest Hunt.zip"), forestVideo);
}

TEST_F(CrossDownManagerTest, ServerIgnoringTheRangeRestartsTheFile) {
    ServeTwoGames();
    server.SetFile("forest_v.zip", forestVideo, Serve::NoRange);
    // A partial file whose bytes a blind append would keep.
    WriteFile(data / "Video/Forest Hunt.zip", std::string(700, 'x'));
    Launch();
    ASSERT_TRUE(RunUntil([&] { return AllUnpacked(2); }));
    // The answer holds the file from its start although bytes from 700 on were asked for.
    // Appending it would leave 700 x's in front of the archive, so the file has to be begun anew.
    EXPECT_EQ(ReadFile(data / "Video/Forest Hunt.zip"), forestVideo);
    EXPECT_EQ(server.RequestsFor("/files/forest_v.zip").back().range, "bytes=700-");
}

TEST_F(CrossDownManagerTest, ArchiveWithoutALengthNeverCounts) {
    ServeTwoGames();
    server.SetFile("forest_v.zip", forestVideo, Serve::NoLength);
    engine::LogCapture log;
    Launch();
    ASSERT_TRUE(RunUntil([&] { return log.ContainsPart("gives no length"); }));
    // Two more seconds pass after the log line, so that a late count or unpack would be caught.
    Run(2);
    EXPECT_EQ(State().DownLoadVideo, 0);
    EXPECT_EQ(State().ZipVideoUnpackNum, 0);
    EXPECT_FALSE(fs::exists(data / "Video/Forest Hunt"));
}

TEST_F(CrossDownManagerTest, SlowServerStillDeliversWholeArchives) {
    ServeTwoGames();
    server.SetFile("sea_v.zip", seaVideo, Serve::Slow);
    Launch();
    // The second argument gives RunUntil a limit of 60, as the slow server stretches the download.
    ASSERT_TRUE(RunUntil([&] { return AllUnpacked(2); }, 60));
    EXPECT_EQ(ReadFile(data / "Video/Sea-Fishing/sea.mp4"), seaClip);
}

TEST_F(CrossDownManagerTest, NothingIsWrittenOutsideTheCache) {
    struct Case {
        const char *what;
        std::string archive;
    };
    // Each archive starts with an ordinary entry, so refusing the second entry must also leave
    // nothing of the first. The mode 0120777 marks a Unix symbolic link with full permission bits.
    const Case cases[] = {
        {"an entry climbing out", MakeZip({{"ok.mp4", "v"}, {"../../escaped.txt", "out"}})},
        {"a symbolic link", MakeZip({{"ok.mp4", "v"}, {"link", "/etc/passwd", 0120777}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left, so that both start without archives or unpacked
        // folders.
        fs::remove_all(data / "Video");
        fs::remove_all(data / "CrossData");
        server.SetFile("bad.zip", c.archive);
        // Three names break the naming rules: one climbs out, one starts with a dot and one has 65
        // characters. Only "Bad" passes, so the archive is fetched for that game alone.
        server.SetListAnswers({{200, ListAnswer({Entry("com.a", "../../Climber", server.FileUrl("bad.zip"), ""),
                                                 Entry("com.b", ".hidden", server.FileUrl("bad.zip"), ""),
                                                 Entry("com.c", std::string(65, 'n'), server.FileUrl("bad.zip"), ""),
                                                 Entry("com.d", "Bad", server.FileUrl("bad.zip"), "")})}});
        engine::LogCapture log;
        Launch();
        ASSERT_TRUE(RunUntil([&] { return log.ContainsPart("Bad.zip could not be unpacked"); }));
        for (const char *name : {"../../Climber", ".hidden"})
            EXPECT_TRUE(log.ContainsPart(std::string("skipped the game named \"") + name)) << name;

        // Only the safe name remains, and the archive left no file anywhere.
        ASSERT_EQ(manager->packageNeeds.size(), 1u);
        EXPECT_FALSE(fs::exists(data.parent_path() / "escaped.txt"));
        EXPECT_FALSE(fs::exists(data / "escaped.txt"));
        EXPECT_FALSE(fs::exists(data / "Climber.zip"));
        EXPECT_FALSE(fs::exists(data / "Video/Bad"));
        EXPECT_EQ(State().ZipVideoUnpackNum, 0);
        EXPECT_EQ(State().DownLoadVideo, 0) << "a failed unpack is fetched again";
        EXPECT_FALSE(fs::exists(data / "Video/Bad.zip")) << "a failed unpack deletes its archive";

        // The next attempt waits its back-off: 5 s of game time.
        const size_t fetched = server.RequestsFor("/files/bad.zip").size();
        // The count covers HEAD and GET alike, so not even a length check may go out during the
        // wait. Stopping at 4.5 s leaves room for the time already gone since the failure.
        Run(4.5);
        EXPECT_EQ(server.RequestsFor("/files/bad.zip").size(), fetched);
        ASSERT_TRUE(RunUntil([&] { return server.RequestsFor("/files/bad.zip").size() > fetched; }));
    }
}

TEST_F(CrossDownManagerTest, BadListAnswersAreRetriedWithBackOff) {
    ServeTwoGames();
    const std::string good = ListAnswer(
        {Entry("com.other.forest", "Forest Hunt", server.FileUrl("forest_v.zip"), server.FileUrl("forest_g.zip"))});
    // Three kinds of failure in a row: text that is not JSON, JSON without the expected list, and
    // an HTTP error. They share one back-off, so the wait keeps doubling from one kind to the
    // next.
    server.SetListAnswers(
        {{200, "{not json"}, {200, R"({"code":0,"data":{"no":"list"}})"}, {500, "down"}, {200, good}});
    engine::LogCapture log;
    Launch();
    auto calls = [&] { return server.RequestsFor("/adjust/cache_cross_video").size(); };
    ASSERT_TRUE(RunUntil([&] { return calls() == 1; }));
    ASSERT_TRUE(RunUntil([&] { return log.Contains("请求错误,等待之后重新请求"); }));
    // 5 s, then 10 s, then 20 s of game time between the attempts.
    Run(4.8);
    // Each Run ends a little before its wait is over (4.8 of 5, 9.6 of 10, 19.5 of 20). An early
    // retry fails the check after it, and a due one is caught by the next RunUntil.
    EXPECT_EQ(calls(), 1u);
    ASSERT_TRUE(RunUntil([&] { return calls() == 2; }));
    Run(9.6);
    EXPECT_EQ(calls(), 2u);
    ASSERT_TRUE(RunUntil([&] { return calls() == 3; }));
    Run(19.5);
    EXPECT_EQ(calls(), 3u);
    // The good list names a single game, so the counters end at 1.
    ASSERT_TRUE(RunUntil([&] { return AllUnpacked(1); }));
    EXPECT_EQ(calls(), 4u);
    EXPECT_TRUE(log.Contains("等待结束"));
}

TEST_F(CrossDownManagerTest, KillBetweenDownloadAndUnpackIsFinishedByTheNextStart) {
    ServeTwoGames();
    // The last run wrote the whole archive and died while unpacking it: counters not raised, a half folder left.
    WriteFile(data / "Video/Forest Hunt.zip", forestVideo);
    // The leftover lies beside the final folder under a name of its own that starts with a dot.
    // The next start must remove it and unpack afresh.
    WriteFile(data / "Video/.Forest Hunt.partial-abc123/forest.mp4", "half");
    Launch();
    ASSERT_TRUE(RunUntil([&] { return AllUnpacked(2); }));
    EXPECT_EQ(ReadFile(data / "Video/Forest Hunt/forest.mp4"), forestClip);
    EXPECT_FALSE(fs::exists(data / "Video/.Forest Hunt.partial-abc123"));
    // The archive was complete already: its HEAD was enough.
    const auto requests = server.RequestsFor("/files/forest_v.zip");
    // The file on disk already has the length that the HEAD reports, so no GET follows and
    // unpacking works from that file.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "HEAD");
}

TEST_F(CrossDownManagerTest, StateFileCorruptOrEmptyIsRepairedAsFresh) {
    // The second text is valid JSON with the wrong type for the list, so a file that merely parses
    // is not yet accepted.
    for (const char *text : {"", "{\"packageNeeds\":7}", "garbage"}) {
        SCOPED_TRACE(text);
        WriteFile(CrossGameDefines::SAVEDATA_FILENAME(), text);
        // The reset comes after the write, so that the next Instance call reads the new text and
        // not the state held in memory.
        CrossSaveData::ResetInstance();
        engine::LogCapture log;
        const CrossSaveData &s = CrossSaveData::Instance();
        EXPECT_FALSE(s.packageNeeds.has_value());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        // The defaults are written back to disk as well as returned, so the broken text does not
        // last until the next start.
        EXPECT_EQ(ReadFile(CrossGameDefines::SAVEDATA_FILENAME()), CrossSaveData::GetDefaultSaveData().ToJson());
    }
    // Pins the exact text of the file, including key order and the null list; a renamed or moved
    // field shows up here.
    EXPECT_EQ(CrossSaveData::GetDefaultSaveData().ToJson(),
              "{\"packageNeeds\":null,\"DownLoadVideo\":0,\"DownLoadGif\":0,\"ZipVideoUnpackNum\":0,"
              "\"ZipGifUnpackNum\":0,\"NeedOpenOtherGame\":false,\"ad_cache_start\":false,\"ad_cache_end\":false}");
    // Counters that point past the list are brought back inside it.
    auto read = CrossSaveData::FromJson(R"({"packageNeeds":[{"game_name":"A"}],"DownLoadVideo":9,)"
                                        R"("ZipVideoUnpackNum":5,"DownLoadGif":-3})");
    ASSERT_TRUE(read);
    // With one game in the list, 9 and 5 come down to 1, and -3 comes up to 0.
    EXPECT_EQ(read->DownLoadVideo, 1);
    EXPECT_EQ(read->ZipVideoUnpackNum, 1);
    EXPECT_EQ(read->DownLoadGif, 0);
}

TEST_F(CrossDownManagerTest, GameNameWhitelist) {
    struct Case {
        std::string name;
        bool safe;
    };
    // A name may have up to 64 characters. A dot may stand inside it but not at its start, which
    // also rules out "..". A colon is refused, yet "Sea:Fishing" from the list gets through,
    // because its colon is made a dash before the check.
    const Case cases[] = {{"Forest Hunt", true},
                          {"a_b-c.d 2", true},
                          {"", false},
                          {".hidden", false},
                          {"..", false},
                          {"a/b", false},
                          {"a\\b", false},
                          {"猎人", false},
                          {"x:y", false},
                          {std::string(64, 'n'), true},
                          {std::string(65, 'n'), false},
                          {"a\nb", false}};
    for (const Case &c : cases)
        EXPECT_EQ(CrossGameDefines::IsSafeGameName(c.name), c.safe) << c.name;
    EXPECT_TRUE(CrossGameDefines::LiesInside(data / "Video/A.zip", data / "Video"));
    // The path is resolved before it is compared: Video/../A.zip means A.zip in the data folder,
    // although its text starts with Video. The folder does not count as lying inside itself.
    EXPECT_FALSE(CrossGameDefines::LiesInside(data / "Video/../A.zip", data / "Video"));
    EXPECT_FALSE(CrossGameDefines::LiesInside(data / "Video", data / "Video"));
}

TEST_F(CrossDownManagerTest, ClickReportRetriesWithBackOffAndOneIsPendingPerGameAndCampaign) {
    server.SetClickStatuses({500, 200});
    Launch();
    // Both coroutines start before the first report is answered and have the same game and
    // campaign, so the second adds no request of its own.
    manager->StartCoroutine(manager->WaitSend("Forest Hunt adj", "Wild Shot", game::CrossCampaign::reward));
    manager->StartCoroutine(manager->WaitSend("Forest Hunt adj", "Wild Shot", game::CrossCampaign::reward));
    auto clicks = [&] { return server.RequestsFor("/adjust/onelink_click"); };
    ASSERT_TRUE(RunUntil([&] { return clicks().size() == 1; }));
    Run(4.8);
    EXPECT_EQ(clicks().size(), 1u) << "the second press waits on the pending report";
    ASSERT_TRUE(RunUntil([&] { return clicks().size() == 2; }));
    const Seen c = clicks().back();
    EXPECT_EQ(c.query.at("app_name"), "Forest Hunt adj");
    EXPECT_EQ(c.query.at("media_source"), "Wild Shot");
    EXPECT_EQ(c.query.at("campaign"), "reward");
    EXPECT_EQ(c.query.at("os"), "android");
    // Well past the 5 s wait, so a second press that was still queued would have sent its report
    // by now.
    Run(30);
    EXPECT_EQ(clicks().size(), 2u);

    // Once answered, a new press sends again; the other campaign is its own report.
    manager->SendDownGame("Forest Hunt adj", game::CrossCampaign::interstitial);
    manager->StartCoroutine(manager->WaitSend("Forest Hunt adj", "Wild Shot", game::CrossCampaign::reward));
    // The two earlier requests plus one for each campaign make 4.
    ASSERT_TRUE(RunUntil([&] { return clicks().size() == 4; }));
    std::set<std::string> campaigns;
    for (const Seen &s : clicks())
        campaigns.insert(s.query.at("campaign"));
    EXPECT_EQ(campaigns, (std::set<std::string>{"reward", "interstitial"}));
}

TEST_F(CrossDownManagerTest, AdvertisingIdIsSentOnlyWithTrackingAndConsent) {
    struct Case {
        bool tracking;
        bool consent;
        const char *ifa;
    };
    // The hook below answers with the id in each case, so it is the manager that has to withhold
    // it when tracking or consent is missing.
    for (const Case c : {Case{true, true, "ad-id-1"}, Case{false, true, ""}, Case{true, false, ""}}) {
        SCOPED_TRACE(std::to_string(c.tracking) + std::to_string(c.consent));
        // c is captured by value because the hooks are static and outlast this pass of the loop.
        // Both are set before Launch, so they are in place when the manager starts.
        CrossDownManager::AdvertisingIdRequest = [c](const CrossDownManager::AdIdAnswer &answer) {
            answer("ad-id-1", c.tracking, "");
        };
        CrossDownManager::PlayerConsented = [c] { return c.consent; };
        server.SetClickStatuses({200});
        Launch();
        manager->SendDownGame("X", game::CrossCampaign::reward);
        ASSERT_TRUE(RunUntil([&] { return !server.RequestsFor("/adjust/onelink_click").empty(); }));
        EXPECT_EQ(server.RequestsFor("/adjust/onelink_click").back().query.at("ifa"), c.ifa);
        // Without this the next pass would find the old click at once and check its query instead
        // of a new one.
        server.ClearRequests();
    }
}

} // namespace
} // namespace crosstest
