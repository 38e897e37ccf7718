// Pictures the interface shows, kept as references until the renderer draws them.
#pragma once

#include <memory>
#include <string>

#include "engine/core/MathTypes.h"

namespace engine {

/// A picture cut from a texture: the texture's resource path and the part of it used (uv fractions).
struct Sprite {
    /// Resource path of the texture, without extension ("UI/Flags/cn").
    std::string texture;
    /// The part of the texture the sprite covers, as fractions of its width and height.
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};

    /// True when the sprite names no texture.
    bool empty() const { return texture.empty(); }
    bool operator==(const Sprite &other) const {
        return texture == other.texture && uv.x == other.uv.x && uv.y == other.uv.y && uv.width == other.uv.width &&
               uv.height == other.uv.height;
    }

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("texture", texture);
        f("uv", uv);
    }
};

/// Any texture a raw image shows: a resource path, or a handle the renderer made (a render texture).
struct TextureRef {
    /// Resource path of a texture file (empty for a render texture).
    std::string path;
    /// The renderer's own object for a texture it made; the interface never looks inside.
    std::shared_ptr<void> handle;

    /// True when it refers to nothing.
    bool empty() const { return path.empty() && !handle; }
    bool operator==(const TextureRef &other) const { return path == other.path && handle == other.handle; }

    /// Fields as stored in scenes and templates (only the path: handles exist at run time).
    template <class F> void Fields(F &f) { f("path", path); }
};

} // namespace engine
