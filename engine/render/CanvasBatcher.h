// Turns the interface canvases into quads for the back ends: element rects, text glyphs, group alpha and masks.
#pragma once

#include <functional>
#include <typeindex>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class Graphic;
class GlyphAtlas;

/// Walks every active canvas (bottom first) in hierarchy order and emits the quads of its enabled graphics.
/// Text is drawn from the shared glyph atlas, images and raw images by ImageDrawing; other graphic types without a
/// drawer of their own are drawn as a quad of their colour over their rect. Objects whose component is named
/// "RectMask2D" or "Mask" clip what lies below.
class CanvasBatcher {
  public:
    /// Emits the quads of one graphic; `clip` is the scissor in effect (when `clipped`).
    using Drawer = std::function<void(Graphic &graphic, std::vector<UiQuad> &out)>;

    /// Registers how a graphic type is drawn (replaces an earlier drawer of that exact type).
    static void RegisterDrawer(std::type_index type, Drawer drawer);
    /// Appends the interface quads to a frame.
    static void Build(RenderFrame &frame);
    /// The glyph atlas text is drawn from.
    static GlyphAtlas &Atlas();

    /// The quad of a graphic's rect in its colour (what graphics without their own drawer get).
    static UiQuad RectQuad(Graphic &graphic);
};

} // namespace engine
