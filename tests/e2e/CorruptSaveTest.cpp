// Launches on a save file that cannot be read: the game still starts, says once what happened, and keeps the bytes.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/SaveData.h"
#include "game/stage/GameManager.h"
#include "game/stage/StagePanel.h"
#include "game/stage/WaveManager.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/Screens.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path &file, const std::string &bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// The files of the save folder other than the save itself, with their bytes.
std::vector<std::pair<fs::path, std::string>> KeptAside(const fs::path &saveFile) {
    std::vector<std::pair<fs::path, std::string>> kept;
    for (const auto &entry : fs::directory_iterator(saveFile.parent_path())) {
        if (entry.path() != saveFile)
            kept.emplace_back(entry.path(), ReadAll(entry.path()));
    }
    return kept;
}

/// A save file of a player with three stages won and some money, as an earlier launch wrote it.
std::string GoodSaveBytes(const fs::path &dataDir) {
    e2e::WriteSave(dataDir, 3);
    return ReadAll(game::GameDefines::SAVEDATA_FILENAME());
}

struct Damage {
    const char *name;
    std::string (*apply)(const std::string &good);
};

const Damage kDamages[] = {
    {"cut_in_half", [](const std::string &good) { return good.substr(0, good.size() / 2); }},
    {"one_byte_changed", [](const std::string &good) { return std::string(good).replace(good.size() / 3, 1, "#"); }},
    {"garbage",
     [](const std::string &) {
         static const char kGarbage[] = "\x01\x7f not a saved game \xff\xfe";
         return std::string(kGarbage, sizeof kGarbage - 1);
     }},
    {"empty", [](const std::string &) { return std::string(); }},
    {"plain_text_broken", [](const std::string &) { return std::string("{\"OnlineTimeLog\": [1, 2"); }},
};

class CorruptSave : public ::testing::TestWithParam<Damage> {};

TEST_P(CorruptSave, TheGameStartsLogsOneErrorAndKeepsTheBadFileAside) {
    e2e::TempDataDir data(std::string("corrupt-") + GetParam().name);
    const std::string bad = GetParam().apply(GoodSaveBytes(data.path()));
    const fs::path save = game::GameDefines::SAVEDATA_FILENAME();
    WriteAll(save, bad);
    {
        engine::LogCapture log;
        e2e::GameRun run(data.path());
        run.Frames(5);
        ASSERT_NE(game::StagePanel::Current(), nullptr) << "the menu came up";
        EXPECT_NE(game::WaveManager::_instance.Get(), nullptr) << "a stage scene is behind the menu";
        EXPECT_EQ(game::GameManager::Instance().NowLevel(), 1) << "an unreadable record starts the player afresh";
        auto errors = log.Texts(engine::LogLevel::Error);
        // The menu asks for its advert at start, and the advert layer logs that showing as an error.
        std::erase_if(errors, [](const std::string &e) { return e.find(e2e::kAdvertNote) != std::string::npos; });
        ASSERT_EQ(errors.size(), 1u) << "one clear error, not a cascade";
        EXPECT_NE(errors.front().find(save.string()), std::string::npos) << "it names the file: " << errors.front();
        const auto kept = KeptAside(save);
        ASSERT_EQ(kept.size(), 1u) << "the unreadable file is set aside";
        EXPECT_EQ(kept.front().second, bad) << "byte for byte";
        EXPECT_NE(errors.front().find(kept.front().first.filename().string()), std::string::npos)
            << "the error says where the bytes went: " << errors.front();
        run.Quit();
    }
    // The next launch reads the record this launch saved, and the bytes set aside stay as they were.
    engine::LogCapture log;
    e2e::GameRun run(data.path());
    run.Frames(2);
    e2e::ExpectOnlyErrorsAbout(log, {});
    const auto kept = KeptAside(save);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().second, bad);
}

INSTANTIATE_TEST_SUITE_P(Damages, CorruptSave, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.name); });

// A damaged file is set aside under a name built from the wall-clock second; files kept by earlier launches carry
// the names of the seconds around this launch, and the launch must leave them as they were.
TEST(CorruptSaveAgain, SettingABadFileAsideNeverReplacesOneKeptEarlier) {
    e2e::TempDataDir data("corrupt-twice");
    const std::string good = GoodSaveBytes(data.path());
    const fs::path save = game::GameDefines::SAVEDATA_FILENAME();
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::vector<std::pair<fs::path, std::string>> earlier;
    for (auto second = now - 1; second <= now + 5; ++second) {
        earlier.emplace_back(save.string() + ".unreadable-" + std::to_string(second),
                             "kept by an earlier launch " + std::to_string(second));
        WriteAll(earlier.back().first, earlier.back().second);
    }
    WriteAll(save, good.substr(0, good.size() / 2));
    {
        e2e::GameRun run(data.path());
        run.Frames(2);
    }
    for (const auto &[file, bytes] : earlier)
        EXPECT_EQ(ReadAll(file), bytes) << file;
    EXPECT_EQ(KeptAside(save).size(), earlier.size() + 1) << "the new damaged file is kept as well";
}

} // namespace
