// The whole game headless, as the program runs it: the real first scene on a data folder whose save puts a stage
// behind the menu. Prints one row per figure with its goal: stage load, a frame of the busiest stage and of stage 1
// (CPU), the headless simulation speed, one save (wall and CPU), the start to the first frame in process and as a
// cold start of the program beside an empty SDL2 + OpenGL ES program, and the program's peak memory in a window
// beside that empty program's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/bake/SaveLaunch.h"
#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "game/stage/GroundAniBase.h"

namespace {

constexpr double kStep = 0.02; // the headless program's default frame
constexpr int kWindowedFrames = 600;
constexpr int kWindowedRuns = 3;

double WallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Row {
    std::string what;
    std::string measured;
    std::string goal;
    bool meets;
};

std::vector<Row> g_rows;

void AddRow(std::string what, double value, const char *unit, double goal, bool lowerIsBetter, const char *goalText) {
    char measured[64];
    std::snprintf(measured, sizeof measured, "%.4g %s", value, unit);
    g_rows.push_back({std::move(what), measured, goalText, lowerIsBetter ? value <= goal : value >= goal});
}

std::filesystem::path DataDir(int level) {
    return std::filesystem::temp_directory_path() / ("wildshot-bench-" + std::to_string(level));
}

/// Boots the game as the program does on a data folder whose save has `completeLevel` levels done.
void Launch(int completeLevel) {
    const auto dir = DataDir(completeLevel);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Platform::SetPersistentDataPath(dir);
    engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
    savelaunch::Boot(completeLevel);
}

void Quit() { savelaunch::Quit(); }

struct FrameCost {
    double cpu;  // seconds of CPU per frame
    double wall; // seconds of wall time per frame
    size_t animals;
};

/// Frames of the stage behind the menu after it settled.
FrameCost StageFrames(int completeLevel, int frames) {
    Launch(completeLevel);
    engine::SceneManager::LoadScene("Main");
    engine::Engine::StepFrames(100, kStep); // the stage loaded and its first wave is out
    const size_t animals = engine::GameObject::FindObjectsOfType<game::GroundAniBase>().size();
    // The best of ten runs of frames: a machine shared with other work only ever adds to a run.
    double cpu = 1e9, wall = 1e9;
    const int batch = std::max(1, frames / 10);
    for (int run = 0; run < 10; ++run) {
        const double wall0 = WallNow();
        const double cpu0 = CpuNow();
        engine::Engine::StepFrames(batch, kStep);
        cpu = std::min(cpu, (CpuNow() - cpu0) / batch);
        wall = std::min(wall, (WallNow() - wall0) / batch);
    }
    Quit();
    return {cpu, wall, animals};
}

/// The first two frames: the menu, then the stage's scene loading behind it.
std::pair<double, double> LoadFrames(int completeLevel) {
    Launch(completeLevel);
    engine::SceneManager::LoadScene("Main");
    double t0 = WallNow();
    engine::Engine::StepFrame(kStep);
    double t1 = WallNow();
    engine::Engine::StepFrame(kStep);
    double t2 = WallNow();
    Quit();
    return {t1 - t0, t2 - t1};
}

extern "C" char **environ;

/// A program run to its exit, its output thrown away: the wall seconds it took and its peak resident memory.
struct ProcessRun {
    bool ok = false;
    double wall = 0.0;
    double peakMb = 0.0;
};

/// Runs a program with `extraEnv` ("NAME=value") added to this process's environment.
ProcessRun RunProcess(std::vector<std::string> args, std::vector<std::string> extraEnv = {}) {
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char *> env;
    for (std::string &e : extraEnv)
        env.push_back(e.data());
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double t0 = WallNow();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ProcessRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wall = WallNow() - t0;
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

/// Wall seconds from starting the program to its exit; infinite when it failed.
double ProcessWall(std::vector<std::string> args) {
    const ProcessRun run = RunProcess(std::move(args));
    return run.ok ? run.wall : std::numeric_limits<double>::infinity();
}

/// The best of `runs` runs of each of two programs, run by turns so that a busy spell of the machine falls on both.
template <class A, class B> std::pair<double, double> BestByTurns(int runs, A &&a, B &&b) {
    double bestA = 1e9, bestB = 1e9;
    for (int i = 0; i < runs; ++i) {
        bestA = std::min(bestA, a());
        bestB = std::min(bestB, b());
    }
    return {bestA, bestB};
}

} // namespace

int main(int argc, char **argv) {
    // The busiest stage: scene 2 at the highest level with it; stage 1 for the light frame.
    int busyLevel = 28;
    int frames = 3000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--level")
            busyLevel = std::stoi(argv[++i]);
        else if (std::string(argv[i]) == "--frames")
            frames = std::stoi(argv[++i]);
    }
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);

    const double startWall = WallNow();
    Launch(busyLevel);
    engine::SceneManager::LoadScene("Main");
    engine::Engine::StepFrame(kStep);
    const double firstFrame = WallNow() - startWall;
    Quit();

    double loadFirst = 1e9, loadSecond = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto [a, b] = LoadFrames(busyLevel);
        loadFirst = std::min(loadFirst, a);
        loadSecond = std::min(loadSecond, b);
    }
    FrameCost busy = StageFrames(busyLevel, frames);
    FrameCost light = StageFrames(0, frames);

    // One save as the game writes it: temp file, flushed, renamed, folder flushed.
    Launch(busyLevel);
    game::SaveData &record = game::SaveData::GetDefaultSaveData();
    double saveWall = 1e9, saveCpu = 1e9;
    for (int i = 0; i < 50; ++i) {
        const double w = WallNow();
        const double c = CpuNow();
        (void)game::IOHelper::SetData(game::GameDefines::SAVEDATA_FILENAME(), record);
        saveCpu = std::min(saveCpu, CpuNow() - c);
        saveWall = std::min(saveWall, WallNow() - w);
    }
    // The kernel's share of a save (the writes, the flushes to the disk, the rename) against the program's, on
    // average over enough saves for the process's clock ticks to tell them apart.
    constexpr int kSaves = 500;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (int i = 0; i < kSaves; ++i)
        (void)game::IOHelper::SetData(game::GameDefines::SAVEDATA_FILENAME(), record);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    const double saveUser = (seconds(after.ru_utime) - seconds(before.ru_utime)) / kSaves;
    const double saveKernel = (seconds(after.ru_stime) - seconds(before.ru_stime)) / kSaves;
    // The part of it that is the game's own work: the record as text, enciphered.
    double encodeCpu = 1e9;
    for (int i = 0; i < 50; ++i) {
        const double c = CpuNow();
        (void)game::IOHelper::RijndaelEncrypt(record.ToJson(), engine::build::kSaveKey);
        encodeCpu = std::min(encodeCpu, CpuNow() - c);
    }
    Quit();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    // Cold starts: the program headless on a new data folder to its first frame and out, against the empty program.
    const auto coldDir = std::filesystem::temp_directory_path() / "wildshot-bench-cold";
    const auto [gameStart, emptyStart] = BestByTurns(
        7,
        [&] {
            std::filesystem::remove_all(coldDir);
            return ProcessWall({WILDSHOT_PROGRAM, "--headless", "--frames", "1", "--data-dir", coldDir.string()});
        },
        [] { return ProcessWall({WILDSHOT_EMPTY_START}); });
    std::filesystem::remove_all(coldDir);

    // Peak memory of the program in a window (SDL's offscreen window, so no display is needed) for 600 frames: the
    // menu with the busy stage behind it, from the save the last launch left in its data folder. The peak moves by a
    // few MB from one run to the next on a software GL driver, so the row is the median of three runs. Beside it the
    // empty program's peak on the same GL driver: what the driver alone costs.
    const std::vector<std::string> offscreen = {"SDL_VIDEODRIVER=offscreen"};
    ProcessRun windowed;
    {
        std::vector<ProcessRun> runs;
        for (int i = 0; i < kWindowedRuns; ++i)
            runs.push_back(RunProcess({WILDSHOT_PROGRAM, "--frames", std::to_string(kWindowedFrames), "--data-dir",
                                       DataDir(busyLevel).string()},
                                      offscreen));
        // A failed run sorts last, so the median is a failure only when most runs failed.
        auto peak = [](const ProcessRun &r) { return r.ok ? r.peakMb : std::numeric_limits<double>::infinity(); };
        std::sort(runs.begin(), runs.end(),
                  [&](const ProcessRun &a, const ProcessRun &b) { return peak(a) < peak(b); });
        windowed = runs[runs.size() / 2];
    }
    const ProcessRun emptyWindow = RunProcess({WILDSHOT_EMPTY_START}, offscreen);
    constexpr double kFailedMb = std::numeric_limits<double>::infinity();

    AddRow("stage load (second frame)", loadSecond * 1e3, "ms", 50, true, "<= 50 ms");
    AddRow("menu frame before it (first frame)", loadFirst * 1e3, "ms", 1e9, true, "-");
    AddRow("busy stage frame, CPU (" + std::to_string(busy.animals) + " animals, level " +
               std::to_string(busyLevel + 1) + ")",
           busy.cpu * 1e3, "ms", 0.04, true, "<= 0.04 ms");
    AddRow("stage 1 frame, CPU (" + std::to_string(light.animals) + " animals)", light.cpu * 1e3, "ms", 0.02, true,
           "<= 0.02 ms");
    AddRow("headless simulation speed, busy stage", kStep / busy.wall, "x real time", 500, false, ">= 500 x");
    AddRow("one save, wall", saveWall * 1e3, "ms", 2, true, "<= 2 ms");
    AddRow("one save, CPU", saveCpu * 1e3, "ms", 0.2, true, "<= 0.2 ms");
    AddRow("  of which the record as enciphered text", encodeCpu * 1e3, "ms", 1e9, true, "-");
    AddRow("  average in the program (user CPU)", saveUser * 1e3, "ms", 1e9, true, "-");
    AddRow("  average in the kernel (system CPU)", saveKernel * 1e3, "ms", 1e9, true, "-");
    AddRow("boot to the first frame, in process", firstFrame * 1e3, "ms", 1e9, true, "-");
    AddRow("cold start to the first frame, headless program", gameStart * 1e3, "ms", 1e9, true, "-");
    AddRow("  empty SDL2 + OpenGL ES program, start to exit", emptyStart * 1e3, "ms", 1e9, true, "-");
    AddRow("  cold start against the empty program", gameStart / emptyStart, "x", 0.7, true, "<= 0.7 x");
    AddRow("peak memory (max RSS), windowed " + std::to_string(kWindowedFrames) + " frames, median of " +
               std::to_string(kWindowedRuns) + " runs",
           windowed.ok ? windowed.peakMb : kFailedMb, "MB", 120, true, "<= 120 MB");
    AddRow("  empty SDL2 + OpenGL ES program (the GL driver alone)", emptyWindow.ok ? emptyWindow.peakMb : kFailedMb,
           "MB", 1e9, true, "-");
    AddRow("  the game's share above it",
           windowed.ok && emptyWindow.ok ? windowed.peakMb - emptyWindow.peakMb : kFailedMb, "MB", 1e9, true, "-");
    AddRow("peak memory (max RSS), headless, this benchmark's own process",
           static_cast<double>(usage.ru_maxrss) / 1024.0, "MB", 1e9, true, "-");

    size_t width = 0;
    for (const Row &r : g_rows)
        width = std::max(width, r.what.size());
    std::printf("%-*s  %-16s  %-12s  %s\n", static_cast<int>(width), "what", "measured", "goal", "meets");
    for (const Row &r : g_rows)
        std::printf("%-*s  %-16s  %-12s  %s\n", static_cast<int>(width), r.what.c_str(), r.measured.c_str(),
                    r.goal.c_str(), r.goal == "-" ? "" : (r.meets ? "yes" : "NO"));
    for (int level : {busyLevel, 0})
        std::filesystem::remove_all(DataDir(level));
    return 0;
}
