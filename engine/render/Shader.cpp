/*
 * Keeps one table of shaders by name, filled with the built-in ones when first used. Find looks
 * names up and remembers the unknown ones it has logged, while Register adds or replaces entries.
 * Shaders are handed out as shared pointers, so whoever holds a replaced one keeps it.
 */
#include "engine/render/Shader.h"

#include <map>
#include <set>

#include "engine/core/Debug.h"

namespace engine {

namespace {

struct ShaderTable {
    // The transparent comparator lets Find search by string_view without building a string.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;
    std::set<std::string, std::less<>> reportedMissing;

    ShaderTable() {
        Shader::Description lit;
        Add("Standard", lit);
        Add("Legacy Shaders/Diffuse", lit);
        Shader::Description unlit;
        unlit.model = ShadingModel::Unlit;
        Add("Unlit/Color", unlit);
        Add("Unlit/Texture", unlit);
        Shader::Description blended = unlit;
        blended.transparent = true;
        blended.renderQueue = RenderQueue::Transparent;
        Add("Unlit/Transparent", blended);
        Add("Particles/Standard Unlit", blended);
        // Add copies the description, so this affects only the two names added below; the blended
        // ones above stay single-sided.
        blended.doubleSided = true;
        Add("Sprites/Default", blended);
        Add("UI/Default", blended);
    }

    void Add(std::string name, const Shader::Description &d) {
        auto shader = std::make_shared<Shader>(name, d);
        byName[std::move(name)] = std::move(shader);
    }
};

ShaderTable &Table() {
    // Built on the first call, so lookups during static initialisation work too.
    static ShaderTable table;
    return table;
}

} // namespace

Shader::Shader(std::string name, Description description)
    : name_(std::move(name)), description_(std::move(description)) {}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto &t = Table();
    auto it = t.byName.find(name);
    if (it != t.byName.end())
        return it->second;
    // emplace reports an insertion only the first time, which limits the log to one line per name.
    if (t.reportedMissing.emplace(name).second)
        Debug::LogErrorf("Shader \"{}\" is not known", name);
    return nullptr;
}

std::shared_ptr<Shader> Shader::Register(std::string name, Description description) {
    auto shader = std::make_shared<Shader>(name, std::move(description));
    auto &t = Table();
    t.reportedMissing.erase(name);
    t.byName[std::move(name)] = shader;
    return shader;
}

// Looked up on each call, so a replacement registered as "Standard" becomes the default.
std::shared_ptr<Shader> Shader::DefaultLit() { return Find("Standard"); }

} // namespace engine
