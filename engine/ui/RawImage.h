// A texture drawn as it is (a photo, a video frame, a camera's render texture), with a chosen part of it.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// Shows any texture in its rect, render textures included.
class RawImage : public Graphic {
  public:
    /// The texture shown; empty draws the colour alone.
    TextureRef texture;
    /// The part of the texture drawn, as fractions of its size.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Graphic::Fields(f);
        f("texture", texture);
        f("uvRect", uvRect);
    }
};

} // namespace engine
