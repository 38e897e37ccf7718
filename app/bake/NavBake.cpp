// wildshot-navbake: bakes the navigation mesh of each stage scene into a file beside the scene
// ("Scenes/<scene>.navmesh"), with the hash of the ground it was built from. A stage load reads that file and only
// builds the mesh itself when the ground changed. Run through scripts/bake-navmeshes. Each stage is reached as a
// player reaches it: a save with the levels before it done puts its scene behind the menu.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/bake/SaveLaunch.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/resources/Resources.h"

namespace {

/// Launches on a save with `completeLevel` levels done; the next level's scene loads behind the menu and bakes.
void BakeBehindTheMenu(int completeLevel) {
    savelaunch::Boot(completeLevel);
    engine::NavMeshBuilder::SetBaking(true);
    engine::SceneManager::LoadScene("Main");
    engine::Engine::StepFrames(3, 0.02);
    engine::NavMeshBuilder::SetBaking(false);
    savelaunch::Quit();
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fputs("usage: wildshot-navbake CONTENT-DIR SCENE...\n", stderr);
        return 2;
    }
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "wildshot-navbake";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::Platform::SetPersistentDataPath(data);
    engine::Resources::SetRoot(argv[1]);
    std::vector<std::filesystem::path> wanted;
    for (int i = 2; i < argc; ++i) {
        wanted.push_back(
            (engine::Resources::Root() / engine::SceneFile::ScenePath(argv[i])).replace_extension(".navmesh"));
        std::filesystem::remove(wanted.back());
    }
    auto missing = [&] {
        std::vector<std::filesystem::path> left;
        for (const auto &file : wanted)
            if (!std::filesystem::exists(file))
                left.push_back(file);
        return left;
    };
    // The levels in order until every scene asked for has its mesh.
    constexpr int kLevels = 30;
    for (int done = 0; done < kLevels && !missing().empty(); ++done)
        BakeBehindTheMenu(done);
    std::filesystem::remove_all(data);
    for (const auto &file : missing())
        std::fprintf(stderr, "wildshot-navbake: no level reached the scene of %s\n", file.string().c_str());
    return missing().empty() ? 0 : 1;
}
