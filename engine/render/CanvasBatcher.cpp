#include "engine/render/CanvasBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/ImageDrawing.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

std::map<std::type_index, CanvasBatcher::Drawer> &Drawers() {
    static std::map<std::type_index, CanvasBatcher::Drawer> drawers;
    return drawers;
}

Rect BoundsOf(const std::array<Vector3, 4> &c) {
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect &a, const Rect &b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

bool IsMask(const GameObject &go) {
    for (Component *c : go.GetAllComponents()) {
        std::string_view type = c->TypeName();
        if (type != "RectMask2D" && type != "Mask")
            continue;
        auto *b = dynamic_cast<Behaviour *>(c);
        if (!b || b->enabled())
            return true;
    }
    return false;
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
    int pixelSize = std::max(1, static_cast<int>(std::lround(block.fontSize * pixelScale)));
    Color color = text.EffectiveColor();
    GlyphAtlas &atlas = CanvasBatcher::Atlas();
    for (const TextLine &line : block.lines) {
        for (const PlacedGlyph &g : line.glyphs) {
            const AtlasGlyph *ag = atlas.Glyph(g.face, g.glyphId, pixelSize);
            if (!ag || ag->width == 0 || ag->height == 0)
                continue;
            Vector3 pen = rt.TransformPoint({local.x + g.x, local.yMax() - g.y, 0.0f});
            float x0 = pen.x + static_cast<float>(ag->left), y1 = pen.y + static_cast<float>(ag->top);
            float x1 = x0 + static_cast<float>(ag->width), y0 = y1 - static_cast<float>(ag->height);
            UiQuad q;
            q.corners[0] = {x0, y0};
            q.corners[1] = {x0, y1};
            q.corners[2] = {x1, y1};
            q.corners[3] = {x1, y0};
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
        if (IsMask(go)) {
            auto *rt = dynamic_cast<RectTransform *>(&go.transform());
            if (rt) {
                Rect r = BoundsOf(rt->GetWorldCorners());
                clip = clipped ? Intersect(clip, r) : r;
                clipped = true;
            }
        }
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
            for (size_t i = first; i < out.size(); ++i) {
                out[i].clipped = clipped;
                out[i].clip = clip;
            }
        }
        for (Transform *child : go.transform().children())
            Visit(child->gameObject(), false, clipped, clip);
    }
};

} // namespace

void CanvasBatcher::RegisterDrawer(std::type_index type, Drawer drawer) { Drawers()[type] = std::move(drawer); }

GlyphAtlas &CanvasBatcher::Atlas() {
    static GlyphAtlas atlas(Text::SharedFonts());
    return atlas;
}

UiQuad CanvasBatcher::RectQuad(Graphic &graphic) {
    auto corners = graphic.rectTransform().GetWorldCorners();
    UiQuad q;
    for (int i = 0; i < 4; ++i)
        q.corners[i] = {corners[static_cast<size_t>(i)].x, corners[static_cast<size_t>(i)].y};
    q.color = graphic.EffectiveColor();
    q.objectName = graphic.name();
    return q;
}

void CanvasBatcher::Build(RenderFrame &frame) {
    Walker walker{frame.ui};
    bool anyGlyphs = false;
    for (Canvas *canvas : Canvas::ActiveCanvases()) {
        if (canvas->renderMode == Canvas::RenderMode::WorldSpace)
            continue;
        size_t first = frame.ui.size();
        walker.Visit(canvas->gameObject(), true, false, {});
        for (size_t i = first; i < frame.ui.size(); ++i)
            anyGlyphs = anyGlyphs || frame.ui[i].glyphs;
    }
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
