// Start-up and save paths: loading the tables, generating levels far past the table, writing the save, loading the
// first scene.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "game/Game.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/IOHelper.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/tables/MyData.h"

namespace {

// Returns the text by value, so the benchmarks own their strings and can load them before the
// clock starts.
std::string Table(const char *path) { return engine::Resources::Load<engine::TextAsset>(path)->text(); }

void BM_LoadTables(benchmark::State &state) {
    // Read ahead of the loop, so only building the tables from text is timed, without file access.
    const std::string enemies = Table("Datas/EnemyData"), scenes = Table("Datas/ScendData"),
                      weapons = Table("Datas/WeaponData");
    for (auto _ : state)
        game::MyData::LoadFromTexts(enemies, scenes, weapons);
}
BENCHMARK(BM_LoadTables);

// Times a single lookup by level number, taken from the benchmark's argument.
void BM_GenerateLevels(benchmark::State &state) {
    const std::string enemies = Table("Datas/EnemyData"), scenes = Table("Datas/ScendData"),
                      weapons = Table("Datas/WeaponData");
    for (auto _ : state) {
        // The tables are loaded afresh with the clock stopped, so each lookup starts from the same
        // state and cannot profit from levels an earlier iteration produced.
        state.PauseTiming();
        game::MyData::LoadFromTexts(enemies, scenes, weapons);
        state.ResumeTiming();
        benchmark::DoNotOptimize(game::MyData::GetSceneDataByID(static_cast<int>(state.range(0))));
    }
}
// Two level numbers a hundredfold apart show how the cost grows with distance.
BENCHMARK(BM_GenerateLevels)->Arg(1000)->Arg(100000);

void BM_SaveWrite(benchmark::State &state) {
    const auto dir = std::filesystem::temp_directory_path() / "wildshot-bench-save";
    std::filesystem::create_directories(dir / "Data");
    engine::Platform::SetPersistentDataPath(dir);
    game::SaveData &record = game::SaveData::GetDefaultSaveData();
    // The two lists run in parallel: entry i of the first is a level id and entry i of the second
    // its count. Both must grow together, here with ids 0 to 199 and a count of 3, to give the
    // save some bulk.
    for (int i = 0; i < 200; ++i)
        record.list_LevelStarCount_levelid.push_back(i), record.list_LevelStarCount_count.push_back(3);
    // Each iteration writes the same record to the same file name, so after the first one the file
    // is already there.
    for (auto _ : state)
        benchmark::DoNotOptimize(game::IOHelper::SetData(game::GameDefines::SAVEDATA_FILENAME(), record));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond);

// Boot and type registration happen once, outside the timing. Each iteration then covers the
// engine reset, the scene request and one frame.
void BM_LoadFirstScene(benchmark::State &state) {
    const auto dir = std::filesystem::temp_directory_path() / "wildshot-bench-scene";
    engine::Platform::SetPersistentDataPath(dir);
    engine::Boot();
    game::RegisterGameTypes();
    for (auto _ : state) {
        engine::Engine::Reset(); // scenes load from their files again
        engine::SceneManager::LoadScene("Main");
        // The frame is part of the measurement because the program, too, runs one after LoadScene
        // before it checks that its first scene was built.
        engine::Engine::StepFrame(0.02);
    }
    // Clears the engine's state before the data folder is deleted.
    engine::Engine::Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFirstScene)->Unit(benchmark::kMicrosecond);

} // namespace
