#include "engine/render/CanvasBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageDrawing.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

std::map<std::type_index, CanvasBatcher::Drawer> &Drawers() {
    static std::map<std::type_index, CanvasBatcher::Drawer> drawers;
    return drawers;
}

/// The camera a world-space canvas is being drawn through, while it is (none for screen canvases).
const Camera *g_worldCamera = nullptr;

/// False when a quad lies wholly outside its clip, so drawing it would leave no pixel.
bool Visible(const UiQuad &q) {
    if (!q.clipped)
        return true;
    float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
    for (const Vector2 &c : q.corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return x0 < q.clip.xMax() && x1 > q.clip.x && y0 < q.clip.yMax() && y1 > q.clip.y;
}

/// Glyph quads carry texel coordinates until the atlas has its final size for the frame.
void DrawText(Text &text, std::vector<UiQuad> &out) {
    const TextBlock &block = text.Layout();
    if (block.lines.empty())
        return;
    RectTransform &rt = text.rectTransform();
    Rect local = rt.rect();
    Vector3 scale = rt.lossyScale();
    float pixelScale = std::max(std::fabs(scale.x), 1e-3f);
    if (g_worldCamera) // glyphs as large as one unit of the text's x looks on the screen
        pixelScale = std::max(glm::length(CanvasBatcher::ScreenPoint(rt.TransformPoint({1.0f, 0.0f, 0.0f})) -
                                          CanvasBatcher::ScreenPoint(rt.TransformPoint({0.0f, 0.0f, 0.0f}))),
                              1e-3f);
    int pixelSize = std::max(1, static_cast<int>(std::lround(block.fontSize * pixelScale)));
    Color color = text.EffectiveColor();
    // Bitmaps are rastered at the on-screen size: one bitmap pixel is 1 / pixelScale of the element's own units.
    const float perPixel = 1.0f / pixelScale;
    GlyphAtlas &atlas = CanvasBatcher::Atlas();
    for (const TextLine &line : block.lines) {
        for (const PlacedGlyph &g : line.glyphs) {
            const AtlasGlyph *ag = atlas.Glyph(g.face, g.glyphId, pixelSize);
            if (!ag || ag->width == 0 || ag->height == 0)
                continue;
            // The glyph's box in the element's own space, then every corner through its transform, so a rotated or
            // skewed element turns its letters with it about its pivot.
            const float x0 = local.x + g.x + static_cast<float>(ag->left) * perPixel;
            const float y1 = local.yMax() - g.y + static_cast<float>(ag->top) * perPixel;
            const float x1 = x0 + static_cast<float>(ag->width) * perPixel;
            const float y0 = y1 - static_cast<float>(ag->height) * perPixel;
            UiQuad q;
            const Vector2 box[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
            for (int i = 0; i < 4; ++i) {
                q.corners[i] = CanvasBatcher::ScreenPoint(rt.TransformPoint({box[i].x, box[i].y, 0.0f}));
            }
            float u0 = static_cast<float>(ag->x), u1 = static_cast<float>(ag->x + ag->width);
            float v0 = static_cast<float>(ag->y), v1 = static_cast<float>(ag->y + ag->height);
            q.uv[0] = {u0, v1};
            q.uv[1] = {u0, v0};
            q.uv[2] = {u1, v0};
            q.uv[3] = {u1, v1};
            q.color = color;
            q.glyphs = true;
            q.objectName = text.name();
            out.push_back(std::move(q));
        }
    }
}

struct Walker {
    std::vector<UiQuad> &out;

    void Visit(GameObject &go, bool root, bool clipped, Rect clip) {
        if (!go.activeSelf())
            return;
        if (!root && go.GetComponent<Canvas>())
            return; // a nested canvas draws in its own turn
        clipped = RectMask2D::Narrow(go, clip, clipped);
        if (clipped && (clip.width <= 0.0f || clip.height <= 0.0f))
            return; // nothing below can show through an empty clip
        for (Graphic *g : go.GetComponents<Graphic>()) {
            if (!g->isActiveAndEnabled())
                continue;
            if (g->EffectiveColor().a <= 0.0f)
                continue;
            size_t first = out.size();
            auto it = Drawers().find(std::type_index(typeid(*g)));
            if (it != Drawers().end()) {
                it->second(*g, out);
            } else if (auto *text = dynamic_cast<Text *>(g)) {
                DrawText(*text, out);
            } else if (auto *image = dynamic_cast<Image *>(g)) {
                ImageDrawing::DrawImage(*image, out);
            } else if (auto *raw = dynamic_cast<RawImage *>(g)) {
                ImageDrawing::DrawRawImage(*raw, out);
            } else {
                out.push_back(CanvasBatcher::RectQuad(*g));
            }
            if (clipped) {
                for (size_t i = first; i < out.size(); ++i) {
                    out[i].clipped = true;
                    out[i].clip = clip;
                }
                auto kept = std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                           [](const UiQuad &q) { return !Visible(q); });
                out.erase(kept, out.end());
            }
        }
        for (Transform *child : go.transform().children())
            Visit(child->gameObject(), false, clipped, clip);
    }
};

/// The screen camera of the highest depth that draws the canvas's layer.
const Camera *ViewingCamera(const Canvas &canvas) {
    const Camera *best = nullptr;
    const int layerBit = 1 << canvas.gameObject().layer();
    for (const Camera *c : Camera::allCameras()) {
        if (!c->isActiveAndEnabled() || c->targetTexture || (c->cullingMask & layerBit) == 0)
            continue;
        if (!best || c->depth >= best->depth)
            best = c;
    }
    return best;
}

/// The world-space canvases in front of their cameras, farthest first, walked through their cameras.
void BuildWorldSpace(Walker &walker) {
    struct Seen {
        Canvas *canvas;
        const Camera *camera;
        float distance;
    };
    std::vector<Seen> seen;
    for (Canvas *canvas : Canvas::ActiveCanvases()) {
        if (canvas->renderMode != Canvas::RenderMode::WorldSpace)
            continue;
        const Camera *camera = ViewingCamera(*canvas);
        if (!camera)
            continue;
        bool inFront = true;
        float distance = 0.0f;
        for (const Vector3 &corner : canvas->rectTransform().GetWorldCorners()) {
            const float z = camera->WorldToScreenPoint(corner).z;
            inFront = inFront && z > camera->nearClipPlane;
            distance = std::max(distance, z);
        }
        if (inFront)
            seen.push_back({canvas, camera, distance});
    }
    std::stable_sort(seen.begin(), seen.end(), [](const Seen &a, const Seen &b) { return a.distance > b.distance; });
    for (const Seen &s : seen) {
        g_worldCamera = s.camera;
        walker.Visit(s.canvas->gameObject(), true, false, Rect{});
    }
    g_worldCamera = nullptr;
}

} // namespace

Vector2 CanvasBatcher::ScreenPoint(const Vector3 &point) {
    return g_worldCamera ? Vector2(g_worldCamera->WorldToScreenPoint(point)) : Vector2(point);
}

void CanvasBatcher::RegisterDrawer(std::type_index type, Drawer drawer) { Drawers()[type] = std::move(drawer); }

GlyphAtlas &CanvasBatcher::Atlas() {
    static GlyphAtlas atlas(Text::SharedFonts());
    return atlas;
}

UiQuad CanvasBatcher::RectQuad(Graphic &graphic) {
    auto corners = graphic.rectTransform().GetWorldCorners();
    UiQuad q;
    for (int i = 0; i < 4; ++i)
        q.corners[i] = ScreenPoint(corners[static_cast<size_t>(i)]);
    q.color = graphic.EffectiveColor();
    q.objectName = graphic.name();
    return q;
}

std::vector<UiBatch> CanvasBatcher::Batches(const std::vector<UiQuad> &quads) {
    std::vector<UiBatch> batches;
    for (size_t i = 0; i < quads.size(); ++i) {
        const UiQuad &q = quads[i];
        if (!batches.empty()) {
            const UiQuad &head = quads[batches.back().first];
            if (q.texture == head.texture && q.glyphs == head.glyphs && q.clipped == head.clipped &&
                (!q.clipped || q.clip == head.clip)) {
                ++batches.back().count;
                continue;
            }
        }
        batches.push_back({i, 1, q.clipped, q.clipped ? q.clip : Rect{}});
    }
    return batches;
}

std::vector<UiBatch> CanvasBatcher::BatchesOf(const RenderFrame &frame) {
    size_t next = 0;
    for (const UiBatch &batch : frame.uiBatches) {
        if (batch.first != next || batch.count == 0 || batch.count > frame.ui.size() - next)
            return Batches(frame.ui);
        next += batch.count;
    }
    return next == frame.ui.size() ? frame.uiBatches : Batches(frame.ui);
}

void CanvasBatcher::Build(RenderFrame &frame) {
    Walker walker{frame.ui};
    BuildWorldSpace(walker);
    bool anyGlyphs = false;
    for (const UiQuad &q : frame.ui)
        anyGlyphs = anyGlyphs || q.glyphs;
    for (Canvas *canvas : Canvas::ActiveCanvases()) {
        if (canvas->renderMode == Canvas::RenderMode::WorldSpace)
            continue;
        size_t first = frame.ui.size();
        // A nested canvas draws in its own turn but stays inside the masks of the canvas it sits in.
        Rect clip;
        bool clipped = RectMask2D::ClipAbove(canvas->gameObject(), clip);
        walker.Visit(canvas->gameObject(), true, clipped, clip);
        for (size_t i = first; i < frame.ui.size(); ++i)
            anyGlyphs = anyGlyphs || frame.ui[i].glyphs;
    }
    frame.uiBatches = Batches(frame.ui);
    if (!anyGlyphs)
        return;
    GlyphAtlas &atlas = Atlas();
    float w = static_cast<float>(atlas.Width()), h = static_cast<float>(atlas.Height());
    for (UiQuad &q : frame.ui) {
        if (!q.glyphs)
            continue;
        for (Vector2 &uv : q.uv)
            uv = {uv.x / w, uv.y / h};
    }
    frame.glyphAtlas = &atlas;
}

} // namespace engine
