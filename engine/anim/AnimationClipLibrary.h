// A set of clips by name, loaded from JSON content.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

/// Clips by name; controllers and override controllers look their clips up here.
class AnimationClipLibrary {
  public:
    /// Adds or replaces a clip under its name.
    void Add(std::shared_ptr<const AnimationClip> clip);
    /// The clip of that name, or null.
    std::shared_ptr<const AnimationClip> Find(std::string_view name) const;
    /// Number of clips.
    size_t size() const { return clips_.size(); }
    /// Calls f with every clip, by name.
    template <class F> void ForEach(F &&f) const {
        for (const auto &entry : clips_)
            f(*entry.second);
    }

    /// Adds the clips of {"clips": [...]}; a broken clip is logged with the source and its index and skipped.
    /// Returns false when anything was skipped.
    bool LoadJson(const nlohmann::json &j, std::string_view source);
    /// Reads a clip file; a missing or unparsable file is logged and returns false.
    bool LoadFile(const std::filesystem::path &file);

  private:
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
};

} // namespace engine
