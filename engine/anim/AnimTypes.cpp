#include "engine/anim/AnimTypes.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {

nlohmann::json ParseSource(const ResourceSource &src) {
    nlohmann::json j = nlohmann::json::parse(src.ReadBytes(), nullptr, false);
    if (j.is_discarded())
        throw ResourceLoadError("not valid JSON");
    return j;
}

// The clip names a controller's states use that it does not embed.
std::set<std::string> ExternalClips(const nlohmann::json &j) {
    std::set<std::string> names, embedded;
    if (j.contains("clips") && j["clips"].is_array())
        for (const auto &c : j["clips"])
            if (c.is_object() && c.contains("name") && c["name"].is_string())
                embedded.insert(c["name"].get<std::string>());
    if (!j.contains("layers") || !j["layers"].is_array())
        return names;
    for (const auto &layer : j["layers"]) {
        if (!layer.is_object() || !layer.contains("states") || !layer["states"].is_array())
            continue;
        for (const auto &s : layer["states"])
            if (s.is_object() && s.contains("clip") && s["clip"].is_string()) {
                std::string clip = s["clip"].get<std::string>();
                if (!clip.empty() && !embedded.count(clip))
                    names.insert(clip);
            }
    }
    return names;
}

std::shared_ptr<AnimationClip> LoadClip(const ResourceSource &src) {
    auto clip = std::make_shared<AnimationClip>();
    std::string error;
    if (!AnimationClip::FromJson(ParseSource(src), *clip, error))
        throw ResourceLoadError(error);
    return clip;
}

/// A clip whose tracks move objects one path further down (the model's object below the animator's).
std::shared_ptr<AnimationClip> Prefixed(const AnimationClip &clip, const std::string &prefix) {
    auto out = std::make_shared<AnimationClip>(clip);
    if (!prefix.empty())
        for (TransformTrack &t : out->tracks)
            t.path = t.path.empty() ? prefix : prefix + "/" + t.path;
    return out;
}

/// The clips of the model a controller names under "clipModel" (a glTF resource), with their tracks under
/// "clipModelPath" (the model's object below the animator's, "" for the animator's own); null without one.
std::shared_ptr<AnimationClipLibrary> ModelClips(const nlohmann::json &j, std::string &prefix) {
    if (!j.contains("clipModel"))
        return nullptr;
    if (!j["clipModel"].is_string())
        throw ResourceLoadError("clipModel: expected the resource path of a model");
    if (j.contains("clipModelPath")) {
        if (!j["clipModelPath"].is_string())
            throw ResourceLoadError("clipModelPath: expected a path of objects");
        prefix = j["clipModelPath"].get<std::string>();
    }
    std::string path = j["clipModel"].get<std::string>();
    auto source = Resources::Load<AnimationClipLibrary>(path);
    if (!source)
        throw ResourceLoadError("clipModel: no clips could be read from '" + path + "'");
    return source;
}

std::shared_ptr<AnimatorController> LoadController(const ResourceSource &src) {
    nlohmann::json j = ParseSource(src);
    std::string folder = src.path.substr(0, src.path.rfind('/') == std::string::npos ? 0 : src.path.rfind('/') + 1);
    AnimationClipLibrary library;
    std::string prefix;
    auto modelClips = ModelClips(j, prefix);
    if (modelClips)
        modelClips->ForEach([&](const AnimationClip &c) { library.Add(Prefixed(c, prefix)); });
    for (const std::string &name : ExternalClips(j)) {
        std::string path = name.find('/') == std::string::npos ? folder + name : name;
        if (!Resources::Exists<AnimationClip>(path))
            continue;
        if (auto clip = Resources::Load<AnimationClip>(path)) {
            auto named = std::make_shared<AnimationClip>(*clip);
            // States find their clip under the name they use, whatever the clip file calls itself.
            named->name = name;
            library.Add(std::move(named));
        }
    }
    std::string error;
    auto controller = AnimatorController::Parse(j, src.path, &library, error);
    if (!controller)
        throw ResourceLoadError(error);
    // A clip the controller embeds (its length, looping and events) takes the model's tracks of the same name.
    if (modelClips) {
        for (auto &[name, clip] : controller->clips) {
            auto tracks = modelClips->Find(name);
            if (!tracks || !clip || !clip->tracks.empty() || clip.get() == library.Find(name).get())
                continue;
            auto merged = std::make_shared<AnimationClip>(*clip);
            merged->tracks = Prefixed(*tracks, prefix)->tracks;
            clip = std::move(merged);
        }
    }
    return controller;
}

} // namespace

void RegisterAnimTypes() {
    Resources::RegisterLoader<AnimationClip>({".anim.json"}, LoadClip);
    Resources::RegisterLoader<AnimatorController>({".controller.json"}, LoadController);
    Animator::SetControllerLoader([](const std::string &path) -> std::shared_ptr<const AnimatorController> {
        return Resources::Load<AnimatorController>(path);
    });
    ComponentRegistry::Register<Animator>("Animator");
}

} // namespace engine
