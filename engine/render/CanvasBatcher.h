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
/// World-space canvases (a target's health bar, a board's score) come first, farthest first, each seen through the
/// screen camera of the highest depth that draws its layer and left out when any corner is not in front of it; masks
/// do not clip them.
/// Text is drawn from the shared glyph atlas, images and raw images by ImageDrawing; other graphic types without a
/// drawer of their own are drawn as a quad of their colour over their rect. An enabled RectMask2D clips its subtree:
/// the quads below carry its clip rect (nested masks intersect) and those wholly outside it are dropped.
class CanvasBatcher {
  public:
    /// Emits the quads of one graphic (the batcher sets their clip afterwards).
    using Drawer = std::function<void(Graphic &graphic, std::vector<UiQuad> &out)>;

    /// What a drawer's quads depend on.
    enum class DrawerReads {
        /// The graphic alone: its rect, transform, colour and name, and what it reports by SetDrawingChanged.
        Graphic,
        /// Something else as well (the time, another object): its canvas is drawn afresh every frame.
        Outside,
    };

    /// Registers how a graphic type is drawn (replaces an earlier drawer of that exact type).
    static void RegisterDrawer(std::type_index type, Drawer drawer, DrawerReads reads = DrawerReads::Outside);
    /// Appends the interface quads to a frame and groups them into its draw batches. A canvas in which nothing
    /// changed since the last frame gives the quads it gave then, and in one that changed only the graphics that
    /// changed are drawn again, unless `reuseUnchanged` is false; what it gives is the same either way.
    static void Build(RenderFrame &frame, bool reuseUnchanged = true);
    /// Forgets what every canvas was drawn from (an engine reset).
    static void ForgetDrawn();
    /// How many canvases the last reusing Build did not give unchanged, and how many graphics it drew afresh
    /// (diagnostics).
    static size_t RedrawnCanvases();
    static size_t RedrawnGraphics();
    /// Consecutive quads that share texture, kind and clip, as one batch each.
    static std::vector<UiBatch> Batches(const std::vector<UiQuad> &quads);
    /// The frame's batches when they cover its quads exactly in order, else batches made afresh from the quads (a
    /// frame put together by hand).
    static std::vector<UiBatch> BatchesOf(const RenderFrame &frame);
    /// The glyph atlas text is drawn from.
    static GlyphAtlas &Atlas();

    /// The quad of a graphic's rect in its colour (what graphics without their own drawer get).
    static UiQuad RectQuad(Graphic &graphic);
    /// Where a point of an interface element (in its canvas's world) lands on the screen, in pixels: the point itself
    /// on a screen canvas; its picture through the viewing camera while a world-space canvas is drawn.
    static Vector2 ScreenPoint(const Vector3 &point);
};

} // namespace engine
