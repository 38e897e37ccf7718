// Quads of the interface's pictures: images (plain, sliced, and filled horizontally, vertically or radially) and raw
// images.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class Image;
class RawImage;
class Texture;
struct TextureRef;

/// Draws Image and RawImage for CanvasBatcher, and makes the texture handles raw images carry.
class ImageDrawing {
  public:
    /// Quads of an image: its sprite's part of the texture over the rect, in nine parts when sliced, cut down by its
    /// fill.
    static void DrawImage(Image &image, std::vector<UiQuad> &out);
    /// The quad of a raw image: its uv rect of the texture over the rect.
    static void DrawRawImage(RawImage &image, std::vector<UiQuad> &out);

    /// A reference a raw image can show for a texture made at run time (a camera's render texture).
    static TextureRef MakeTextureRef(std::shared_ptr<Texture> texture);
    /// The texture a reference names: the handle made by MakeTextureRef, else the texture resource at its path.
    static std::shared_ptr<Texture> Resolve(const TextureRef &ref);
};

} // namespace engine
