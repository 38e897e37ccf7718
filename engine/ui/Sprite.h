// Pictures the interface shows, kept as references until the renderer draws them.
#pragma once

#include <memory>
#include <string>

#include "engine/math/MathTypes.h"

namespace engine {

/// A picture cut from a texture: the texture's resource path, the part of it used (uv fractions) and the borders a
/// sliced image keeps unstretched.
struct Sprite {
    /// Resource path of the texture, without extension ("UI/Flags/cn").
    std::string texture;
    /// The part of the texture the sprite covers, as fractions of its width and height.
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    /// Unstretched borders in texels of the texture, inside the uv part: left, bottom, right, top (zero: none).
    Vector4 border{0.0f};

    /// True when the sprite names no texture.
    bool empty() const { return texture.empty(); }
    /// True when any border is set, so a sliced image keeps its corners.
    bool hasBorder() const { return border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f; }
    bool operator==(const Sprite &other) const {
        return texture == other.texture && uv == other.uv && border == other.border;
    }

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("texture", texture);
        f("uv", uv);
        f("border", border);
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
