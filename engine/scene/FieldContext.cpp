/*
 * Builds error texts from the place being read and settles references in two steps: ids and
 * fix-ups are gathered during reading, then the queue runs.
 */
#include "engine/scene/FieldContext.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace engine {

std::string ReadContext::Where() const {
    std::string where = file_;
    if (!objectPath_.empty())
        where += fmt::format(": object \"{}\"", objectPath_);
    if (!component_.empty())
        where += fmt::format(", component {}", component_);
    if (!fields_.empty()) {
        std::string field;
        for (const auto &f : fields_) {
            // An index joins without a dot: "items", "[2]", "speed" give items[2].speed.
            if (!field.empty() && f.front() != '[')
                field += '.';
            field += f;
        }
        where += fmt::format(", field \"{}\"", field);
    }
    return where;
}

void ReadContext::Fail(const std::string &problem) const { throw SceneFileError(Where() + ": " + problem); }

void ReadContext::Warn(const std::string &problem) const { Debug::LogWarning(Where() + ": " + problem); }

void ReadContext::AddId(const std::string &id, Object &target) {
    if (!ids_.emplace(id, &target).second)
        Fail(fmt::format("id {} is used twice", id));
}

Object *ReadContext::FindId(const std::string &id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

void ReadContext::RunFixups() {
    // Moved out first, so a fix-up that calls AddFixup cannot disturb this loop; its addition
    // waits for the next RunFixups.
    auto fixups = std::move(fixups_);
    fixups_.clear();
    for (auto &f : fixups)
        f();
}

// The number 7 and the string "7" share one key; other kinds, 7.0 included, give an empty string.
std::string ReadContext::IdKey(const Json &id) {
    if (id.is_number_integer())
        return std::to_string(id.get<long long>());
    if (id.is_string())
        return id.get<std::string>();
    return {};
}

} // namespace engine
