/*
 * Keeps shared clips in a map by name and fills it from JSON. LoadFile hands a parsed file to
 * LoadJson, which builds each clip with AnimationClip::FromJson and passes it to Add. A later clip
 * of the same name replaces the earlier one, which lives on while others hold it.
 */
#include "engine/anim/AnimationClipLibrary.h"

#include <nlohmann/json.hpp>

#include "engine/anim/ContentJson.h"
#include "engine/core/Debug.h"

namespace engine {

void AnimationClipLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    if (!clip)
        return;
    // The move is only a cast until the assignment runs, so clip->name is still readable when it
    // picks the entry.
    clips_[clip->name] = std::move(clip);
}

std::shared_ptr<const AnimationClip> AnimationClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

bool AnimationClipLibrary::LoadJson(const nlohmann::json &j, std::string_view source) {
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array()) {
        Debug::LogErrorf("Clip library '{}': expected an object with a \"clips\" array", source);
        return false;
    }
    bool ok = true;
    const auto &clips = j["clips"];
    for (size_t i = 0; i < clips.size(); ++i) {
        auto clip = std::make_shared<AnimationClip>();
        std::string error;
        if (!AnimationClip::FromJson(clips[i], *clip, error)) {
            Debug::LogErrorf("Clip library '{}': clips[{}]: {}", source, i, error);
            ok = false;
            // Good clips before and after a broken one are kept, so false doesn't mean that
            // nothing was added.
            continue;
        }
        Add(std::move(clip));
    }
    return ok;
}

bool AnimationClipLibrary::LoadFile(const std::filesystem::path &file) {
    nlohmann::json j;
    return animjson::ReadFile(file, "Clip library", j) && LoadJson(j, file.string());
}

} // namespace engine
