// A picture or a plain coloured rectangle, optionally drawn only in part (a fill bar, a radial timer).
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// Shows a sprite (or its colour alone when it has none) in its rect.
class Image : public Graphic {
  public:
    /// How the sprite covers the rect.
    enum class Type { Simple, Sliced, Tiled, Filled };
    /// Which way a filled image grows.
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    /// The picture; empty draws the colour alone.
    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// The edge or corner a fill starts from (horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: the
    /// corner or edge index of the method).
    int fillOrigin = 0;
    /// Radial fills turn clockwise when true.
    bool fillClockwise = true;
    /// Keeps the sprite's proportions inside the rect (simple and filled images).
    bool preserveAspect = false;
    /// Sliced images draw their centre part; off leaves a frame.
    bool fillCenter = true;
    /// Texels of the sprite's borders per interface unit: 2 draws a sliced image's corners at half their texel size.
    float pixelsPerUnitMultiplier = 1.0f;

    /// The part drawn when filled, in [0, 1].
    float fillAmount() const;
    /// Sets the fill, held within [0, 1].
    void SetFillAmount(float amount);

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Graphic::Fields(f);
        f("sprite", sprite);
        f("type", type);
        f("fillMethod", fillMethod);
        f("fillOrigin", fillOrigin);
        f("fillClockwise", fillClockwise);
        f("fillAmount", fillAmount_);
        f("preserveAspect", preserveAspect);
        f("fillCenter", fillCenter);
        f("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    }

  private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
