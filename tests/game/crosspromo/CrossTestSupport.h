// The cross-promotion tests' fixture: a fresh data folder, the loopback server and frames on the simulated clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "game/services/cross/CrossDownManager.h"
#include "game/services/cross/CrossSaveData.h"
#include "tests/game/crosspromo/CrossServer.h"
#include "tests/support/GameFixture.h"

namespace crosstest {

namespace fs = std::filesystem;

/// Seconds of game time per frame.
constexpr double kStep = 0.05;

inline std::string ReadFile(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path &file, const std::string &bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// Bytes that do not compress, so an archive holding them is about as long.
inline std::string Noise(size_t size, unsigned seed) {
    std::string out(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (char &c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

/// One list entry as the server gives it.
inline nlohmann::ordered_json Entry(const std::string &package, const std::string &name, const std::string &video,
                                    const std::string &gif) {
    return {{"package_name", package}, {"platform", "android"}, {"status", 1},
            {"game_name", name},       {"desc", "a game"},      {"game_download_url", "https://example.com"},
            {"gif_download_url", gif}, {"download_url", video}, {"adjust_name", name + " adj"}};
}

inline std::string ListAnswer(const std::vector<nlohmann::ordered_json> &entries) {
    nlohmann::ordered_json j = {{"code", 0}, {"data", entries}};
    return j.dump();
}

class CrossFixture : public testsupport::GameFixture {
  protected:
    fs::path data;
    CrossServer server;
    game::CrossDownManager *manager = nullptr;

    void SetUp() override {
        data = testsupport::ProcessDataDir(std::string("wildshot-cross-") +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Platform::SetPersistentDataPath(data);
        GameFixture::SetUp();
        game::CrossSaveData::ResetInstance();
        game::CrossDownManager::AdvertisingIdRequest = {};
        game::CrossDownManager::PlayerConsented = {};
    }
    void TearDown() override {
        GameFixture::TearDown();
        game::CrossSaveData::ResetInstance();
        game::CrossDownManager::AdvertisingIdRequest = {};
        game::CrossDownManager::PlayerConsented = {};
        fs::remove_all(data);
        engine::Platform::SetPersistentDataPath({});
    }

    /// A new launch of the cache: the old object gone, the state read again from the file.
    game::CrossDownManager &Launch() {
        if (manager)
            engine::Object::DestroyImmediate(&manager->gameObject());
        game::CrossSaveData::ResetInstance();
        auto &go = engine::GameObject::Create("CrossDownManager");
        manager = &go.AddComponent<game::CrossDownManager>();
        manager->App_Name = "Wild Shot";
        manager->ServerPort = server.Port();
        return *manager;
    }

    /// Steps frames until `done` holds; real time is bounded, as workers and the server run on real threads.
    bool RunUntil(const std::function<bool()> &done, double maxRealSeconds = 20) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(maxRealSeconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            engine::Engine::StepFrame(kStep);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    /// Steps `seconds` of game time.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kStep)
            engine::Engine::StepFrame(kStep);
    }

    static game::CrossSaveData &State() { return game::CrossSaveData::Instance(); }
    nlohmann::json StateFile() const {
        return nlohmann::json::parse(ReadFile(game::CrossGameDefines::SAVEDATA_FILENAME()), nullptr, false);
    }
};

} // namespace crosstest
