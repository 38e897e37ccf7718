// Scene and template files: the first byte picks a scene (loaded by name from a content folder whose other folders
// are the shipped ones) or a template tree built from the JSON as the template loader builds it.
#include <filesystem>
#include <optional>

#include "engine/core/JsonDepth.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/QuickJson.h"
#include "engine/scene/SceneFile.h"
#include "fuzz/FuzzTarget.h"

namespace {

/// A content root holding Scenes/Fuzz.json beside links to every shipped folder but the scenes.
const std::filesystem::path &SceneRoot() {
    static const std::filesystem::path root = [] {
        auto r = fuzz::ScratchDir() / "content";
        std::filesystem::create_directories(r / "Scenes");
        for (const auto &entry : std::filesystem::directory_iterator(WILDSHOT_CONTENT_DIR)) {
            if (entry.path().filename() != "Scenes" && !std::filesystem::exists(r / entry.path().filename()))
                std::filesystem::create_directory_symlink(entry.path(), r / entry.path().filename());
        }
        return r;
    }();
    return root;
}

} // namespace

WILDSHOT_FUZZ_TARGET(scene) {
    fuzz::BootOnce();
    if (size < 1)
        return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    if (data[0] & 1) {
        engine::Resources::SetRoot(SceneRoot());
        fuzz::WriteFile(SceneRoot() / "Scenes" / "Fuzz.json", text);
        engine::Scene &scene = engine::SceneManager::GetActiveScene();
        try {
            engine::SceneFile::LoadScene("Fuzz", scene);
        } catch (const std::exception &) {
        }
        for (engine::GameObject *root : scene.GetRootGameObjects())
            engine::Object::DestroyImmediate(root);
        engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
        return 0;
    }
    bool tooDeep = false;
    engine::Json doc = engine::ParseJsonBounded<engine::Json>(text, tooDeep);
    // The quick reader of scene files declines a text or reads exactly what the general parser reads.
    if (std::optional<engine::Json> quick = engine::ReadQuickJson(text, engine::kMaxJsonDepth)) {
        if (doc.is_discarded() || quick->dump() != doc.dump())
            __builtin_trap();
    }
    if (doc.is_discarded())
        return 0;
    try {
        engine::GameObject &root =
            engine::SceneFile::BuildTree(doc, "Fuzz.json", &engine::SceneFile::TemplateHolder().transform());
        engine::Object::DestroyImmediate(&root);
    } catch (const std::exception &) {
    }
    return 0;
}
