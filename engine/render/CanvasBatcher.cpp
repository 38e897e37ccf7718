#include "engine/render/CanvasBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/TypeCast.h"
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

/// The view of the camera a world-space canvas is being drawn through, while it is (none for screen canvases).
const CameraView *g_worldView = nullptr;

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
    if (g_worldView) // glyphs as large as one unit of the text's x looks on the screen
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

bool SameBatch(const UiQuad &a, const UiQuad &b) {
    return a.texture == b.texture && a.glyphs == b.glyphs && a.clipped == b.clipped && (!a.clipped || a.clip == b.clip);
}

/// How a graphic is drawn.
enum class Kind : uint8_t { Plain, Text, Image, Raw, Custom };

struct DrawerEntry {
    CanvasBatcher::Drawer draw;
    CanvasBatcher::DrawerReads reads;
};

std::map<std::type_index, DrawerEntry> &Drawers() {
    static std::map<std::type_index, DrawerEntry> drawers;
    return drawers;
}
/// Grows whenever a drawer is registered, so canvases drawn before draw again.
uint64_t g_drawerChanges = 0;
/// Canvases the last reusing build did not give unchanged, and graphics it drew afresh.
size_t g_redrawn = 0;
size_t g_redrawnGraphics = 0;

/// What one graphic was last drawn from. A graphic that still matches its record gives the same quads.
struct GraphicRecord {
    Graphic *graphic = nullptr;
    const std::type_info *type = nullptr;
    Kind kind = Kind::Plain;
    bool outside = false; // drawn by a drawer that reads more than the graphic
    // Its quads in its canvas's record.
    size_t firstQuad = 0;
    size_t quadCount = 0;
    bool clipped = false;
    Rect clip;
    Color color;
    // The rest is kept only for a graphic that shows (alpha above zero).
    Matrix4x4 world{1.0f};
    Rect rect;
    uint64_t stamp = 0;
    uint64_t layout = 0;
    std::string name;
    Sprite sprite;
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool fillCenter = true;
    float fillAmount = 1.0f;
    float pixelsPerUnit = 1.0f;
    TextureRef texture;
    Rect uvRect;
};

Kind KindOf(Graphic &g, bool &outside) {
    outside = false;
    auto it = Drawers().find(std::type_index(typeid(g)));
    if (it != Drawers().end()) {
        outside = it->second.reads == CanvasBatcher::DrawerReads::Outside;
        return Kind::Custom;
    }
    if (dynamic_cast<Text *>(&g))
        return Kind::Text;
    if (dynamic_cast<Image *>(&g))
        return Kind::Image;
    if (dynamic_cast<RawImage *>(&g))
        return Kind::Raw;
    return Kind::Plain;
}

/// Fills a record of a graphic as it is now (its kind already set); a text is laid out for it.
void Capture(GraphicRecord &r, Graphic &g, bool clipped, const Rect &clip) {
    r.graphic = &g;
    r.type = &typeid(g);
    r.clipped = clipped;
    r.clip = clip;
    r.color = g.EffectiveColor();
    if (r.color.a <= 0.0f)
        return;
    RectTransform &rt = g.rectTransform();
    r.world = rt.localToWorldMatrix();
    r.rect = rt.rect();
    r.stamp = g.drawingStamp();
    r.name = g.name();
    switch (r.kind) {
    case Kind::Text: {
        auto &text = static_cast<Text &>(g);
        text.Layout();
        r.layout = text.layoutStamp();
        break;
    }
    case Kind::Image: {
        const auto &image = static_cast<const Image &>(g);
        r.sprite = image.sprite;
        r.imageType = image.type;
        r.fillMethod = image.fillMethod;
        r.fillOrigin = image.fillOrigin;
        r.fillClockwise = image.fillClockwise;
        r.preserveAspect = image.preserveAspect;
        r.fillCenter = image.fillCenter;
        r.fillAmount = image.fillAmount();
        r.pixelsPerUnit = image.pixelsPerUnitMultiplier;
        break;
    }
    case Kind::Raw: {
        const auto &raw = static_cast<const RawImage &>(g);
        r.texture = raw.texture;
        r.uvRect = raw.uvRect;
        break;
    }
    default:
        break;
    }
}

/// True when the graphic would be drawn now exactly as when it was recorded.
/// `rectsHold`: no rect anywhere changed since the record, so its own need not be compared.
bool Matches(const GraphicRecord &r, Graphic &g, bool clipped, const Rect &clip, bool rectsHold) {
    if (&g != r.graphic || &typeid(g) != r.type || r.outside)
        return false;
    const Color color = g.EffectiveColor();
    if (color.a <= 0.0f || r.color.a <= 0.0f)
        return color.a <= 0.0f && r.color.a <= 0.0f; // nothing drawn either way
    if (color != r.color || clipped != r.clipped || (clipped && clip != r.clip))
        return false;
    const auto *rt = ComponentCast<const RectTransform>(&g.transform());
    if (!rt || rt->localToWorldMatrix() != r.world || (!rectsHold && rt->rect() != r.rect) ||
        g.drawingStamp() != r.stamp || g.name() != r.name)
        return false;
    switch (r.kind) {
    case Kind::Text: {
        auto &text = static_cast<Text &>(g);
        text.Layout();
        return text.layoutStamp() == r.layout;
    }
    case Kind::Image: {
        const auto &image = static_cast<const Image &>(g);
        return image.sprite == r.sprite && image.type == r.imageType && image.fillMethod == r.fillMethod &&
               image.fillOrigin == r.fillOrigin && image.fillClockwise == r.fillClockwise &&
               image.preserveAspect == r.preserveAspect && image.fillCenter == r.fillCenter &&
               image.fillAmount() == r.fillAmount && image.pixelsPerUnitMultiplier == r.pixelsPerUnit;
    }
    case Kind::Raw: {
        const auto &raw = static_cast<const RawImage &>(g);
        return raw.texture == r.texture && raw.uvRect == r.uvRect;
    }
    default:
        return true;
    }
}

/// A mask that clipped part of a canvas, with the clip rect it gave.
struct MaskRecord {
    const RectMask2D *mask;
    Rect rect;
};

/// The counters every rect depends on: equal keys, no rect changed.
struct RectKey {
    uint64_t rects = ~uint64_t{0}, parents = 0, attached = 0;
    bool operator==(const RectKey &) const = default;
};

RectKey RectsNow() {
    return {RectTransform::rectChanges(), Transform::parentChanges(),
            typecast::AttachChanges(typecast::IdOfType<RectTransform>())};
}

/// What a canvas was last drawn from and the quads (glyph uvs in texels) and batches it gave.
struct CanvasRecord {
    bool drawn = false;
    bool seen = false;
    Canvas::RenderMode mode = Canvas::RenderMode::ScreenSpaceOverlay;
    const Camera *camera = nullptr;
    CameraView view;
    bool rootClipped = false;
    Rect rootClip;
    uint64_t live = 0, parents = 0, canvasAttach = 0, atlasClears = 0, drawers = 0;
    RectKey rects;
    std::vector<GraphicRecord> graphics;
    std::vector<MaskRecord> masks;
    std::vector<UiQuad> quads;
    std::vector<UiBatch> batches;
    bool glyphs = false;
};

bool SameView(const CameraView &a, const CameraView &b) {
    return a.position == b.position && a.rotation == b.rotation && a.fieldOfView == b.fieldOfView &&
           a.nearClipPlane == b.nearClipPlane && a.farClipPlane == b.farClipPlane && a.orthographic == b.orthographic &&
           a.orthographicSize == b.orthographicSize && a.pixelRect == b.pixelRect && a.aspect == b.aspect;
}

/// The links, lives and nested canvases a canvas's walk depends on, as counters of the whole world.
void StampStructure(CanvasRecord &rec) {
    rec.live = Lifecycle::LiveChanges();
    rec.parents = Transform::parentChanges();
    rec.canvasAttach = typecast::AttachChanges(typecast::IdOfType<Canvas>());
}

bool SameStructure(const CanvasRecord &rec) {
    return rec.live == Lifecycle::LiveChanges() && rec.parents == Transform::parentChanges() &&
           rec.canvasAttach == typecast::AttachChanges(typecast::IdOfType<Canvas>());
}

/// Walks a canvas's tree in draw order, drawing each graphic, or giving the quads of its last drawing again when it
/// still matches its record of then.
struct Walker {
    const CanvasRecord *last = nullptr; // the last drawing, when its quads may be given again
    CanvasRecord *next = nullptr;       // records and quads made now
    std::vector<const RectMask2D *> masks;
    size_t cursor = 0;
    size_t redrawn = 0;
    bool rectsHold = false;
    std::unordered_map<const Graphic *, size_t> lastIndex; // filled once the walk and the last drawing part

    /// The graphic's record in the last drawing, if it was drawn then.
    const GraphicRecord *Last(const Graphic &g) {
        if (!last)
            return nullptr;
        if (cursor < last->graphics.size() && last->graphics[cursor].graphic == &g)
            return &last->graphics[cursor++];
        if (lastIndex.empty()) {
            for (size_t i = 0; i < last->graphics.size(); ++i)
                lastIndex.emplace(last->graphics[i].graphic, i);
        }
        auto it = lastIndex.find(&g);
        if (it == lastIndex.end())
            return nullptr;
        cursor = it->second + 1;
        return &last->graphics[it->second];
    }

    /// Gives a graphic's last quads again.
    void Repeat(const GraphicRecord &r) {
        GraphicRecord &copy = next->graphics.emplace_back(r);
        copy.firstQuad = next->quads.size();
        const auto from = last->quads.begin() + static_cast<std::ptrdiff_t>(r.firstQuad);
        next->quads.insert(next->quads.end(), from, from + static_cast<std::ptrdiff_t>(r.quadCount));
    }

    void Draw(Graphic &g, bool clipped, const Rect &clip) {
        ++redrawn;
        std::vector<UiQuad> &quads = next->quads;
        GraphicRecord &r = next->graphics.emplace_back();
        r.kind = KindOf(g, r.outside);
        Capture(r, g, clipped, clip);
        r.firstQuad = quads.size();
        if (r.color.a <= 0.0f)
            return;
        const size_t first = quads.size();
        switch (r.kind) {
        case Kind::Custom:
            Drawers().find(std::type_index(typeid(g)))->second.draw(g, quads);
            break;
        case Kind::Text:
            DrawText(static_cast<Text &>(g), quads);
            break;
        case Kind::Image:
            ImageDrawing::DrawImage(static_cast<Image &>(g), quads);
            break;
        case Kind::Raw:
            ImageDrawing::DrawRawImage(static_cast<RawImage &>(g), quads);
            break;
        case Kind::Plain:
            quads.push_back(CanvasBatcher::RectQuad(g));
            break;
        }
        if (clipped) {
            for (size_t i = first; i < quads.size(); ++i) {
                quads[i].clipped = true;
                quads[i].clip = clip;
            }
            auto kept = std::remove_if(quads.begin() + static_cast<std::ptrdiff_t>(first), quads.end(),
                                       [](const UiQuad &q) { return !Visible(q); });
            quads.erase(kept, quads.end());
        }
        r.quadCount = quads.size() - first;
    }

    void Give(Graphic &g, bool clipped, const Rect &clip) {
        const GraphicRecord *r = Last(g);
        if (r && Matches(*r, g, clipped, clip, rectsHold))
            Repeat(*r);
        else
            Draw(g, clipped, clip);
    }

    void Visit(GameObject &go, bool root, bool clipped, Rect clip) {
        if (!go.activeSelf())
            return;
        if (!root && go.GetComponent<Canvas>())
            return; // a nested canvas draws in its own turn
        clipped = RectMask2D::Narrow(go, clip, clipped, &masks);
        if (clipped && (clip.width <= 0.0f || clip.height <= 0.0f))
            return; // nothing below can show through an empty clip
        for (Graphic *g : go.GetComponents<Graphic>()) {
            if (g->isActiveAndEnabled())
                Give(*g, clipped, clip);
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

/// One canvas to draw this frame: the camera a world-space one is seen through, or the clip a nested screen canvas
/// inherits from the masks of the canvas it sits in.
struct Turn {
    Canvas *canvas;
    const Camera *camera = nullptr;
    CameraView view;
    bool clipped = false;
    Rect clip;
};

/// The world-space canvases in front of their cameras, farthest first, then the screen canvases bottom first.
std::vector<Turn> Turns() {
    struct Seen {
        Turn turn;
        float distance;
    };
    std::vector<Seen> seen;
    const std::vector<Canvas *> canvases = Canvas::ActiveCanvases();
    for (Canvas *canvas : canvases) {
        if (canvas->renderMode != Canvas::RenderMode::WorldSpace)
            continue;
        const Camera *camera = ViewingCamera(*canvas);
        if (!camera)
            continue;
        const CameraView view = camera->View();
        bool inFront = true;
        float distance = 0.0f;
        for (const Vector3 &corner : canvas->rectTransform().GetWorldCorners()) {
            const float z = view.WorldToScreenPoint(corner).z;
            inFront = inFront && z > camera->nearClipPlane;
            distance = std::max(distance, z);
        }
        if (inFront)
            seen.push_back({{canvas, camera, view, false, Rect{}}, distance});
    }
    std::stable_sort(seen.begin(), seen.end(), [](const Seen &a, const Seen &b) { return a.distance > b.distance; });
    std::vector<Turn> turns;
    for (const Seen &s : seen)
        turns.push_back(s.turn);
    for (Canvas *canvas : canvases) {
        if (canvas->renderMode == Canvas::RenderMode::WorldSpace)
            continue;
        Turn turn{canvas, nullptr, CameraView{}, false, Rect{}};
        // A nested canvas draws in its own turn but stays inside the masks of the canvas it sits in.
        turn.clipped = RectMask2D::ClipAbove(canvas->gameObject(), turn.clip);
        turns.push_back(turn);
    }
    return turns;
}

/// True when the canvas-wide things its last drawing came from are as they were.
bool SameSetting(const CanvasRecord &rec, const Turn &turn) {
    return rec.drawn && rec.mode == turn.canvas->renderMode && rec.camera == turn.camera &&
           (!turn.camera || SameView(rec.view, turn.view)) && rec.rootClipped == turn.clipped &&
           (!turn.clipped || rec.rootClip == turn.clip) && rec.atlasClears == CanvasBatcher::Atlas().Clears() &&
           rec.drawers == g_drawerChanges;
}

/// True when every mask of the last drawing still clips as it did.
bool SameMasks(const CanvasRecord &rec) {
    for (const MaskRecord &m : rec.masks) {
        Rect now;
        if (!m.mask->ClipRect(now) || now != m.rect)
            return false;
    }
    return true;
}

/// Brings a canvas's record up to date, drawing afresh only the graphics that changed (all of them without
/// `reuse`); false when it gives the same quads as before.
bool Refresh(CanvasRecord &rec, const Turn &turn, bool reuse, size_t &redrawn) {
    reuse = reuse && SameSetting(rec, turn);
    const RectKey rects = RectsNow();
    const bool rectsHold = reuse && rec.rects == rects;
    // With the same objects, graphics and masks in the same order, each graphic need only be as it was; one drawn
    // again into as many quads as before takes their place.
    if (reuse && SameStructure(rec) && SameMasks(rec)) {
        size_t changed = 0;
        bool inPlace = true;
        g_worldView = turn.camera ? &turn.view : nullptr;
        for (GraphicRecord &r : rec.graphics) {
            if (Matches(r, *r.graphic, r.clipped, r.clip, rectsHold))
                continue;
            CanvasRecord one;
            Walker draw;
            draw.next = &one;
            draw.Draw(*r.graphic, r.clipped, r.clip);
            if (one.quads.size() != r.quadCount) {
                inPlace = false;
                break;
            }
            std::move(one.quads.begin(), one.quads.end(), rec.quads.begin() + static_cast<std::ptrdiff_t>(r.firstQuad));
            const size_t first = r.firstQuad;
            r = std::move(one.graphics.front());
            r.firstQuad = first;
            ++changed;
        }
        g_worldView = nullptr;
        redrawn += changed;
        if (inPlace) {
            rec.rects = rects;
            if (changed == 0)
                return false;
            rec.batches = CanvasBatcher::Batches(rec.quads);
            rec.glyphs = std::any_of(rec.quads.begin(), rec.quads.end(), [](const UiQuad &q) { return q.glyphs; });
            return true;
        }
    }
    CanvasRecord next;
    Walker walk;
    walk.last = reuse ? &rec : nullptr;
    walk.next = &next;
    walk.rectsHold = rectsHold;
    g_worldView = turn.camera ? &turn.view : nullptr;
    walk.Visit(turn.canvas->gameObject(), true, turn.clipped, turn.clip);
    for (const RectMask2D *mask : walk.masks) {
        MaskRecord &m = next.masks.emplace_back();
        m.mask = mask;
        mask->ClipRect(m.rect);
    }
    g_worldView = nullptr;
    redrawn += walk.redrawn;
    if (reuse && walk.redrawn == 0 && next.graphics.size() == rec.graphics.size() &&
        std::equal(next.graphics.begin(), next.graphics.end(), rec.graphics.begin(),
                   [](const GraphicRecord &a, const GraphicRecord &b) { return a.graphic == b.graphic; })) {
        // Linked or lit up elsewhere only: the same graphics gave the same quads.
        rec.masks = std::move(next.masks);
        rec.rects = rects;
        StampStructure(rec);
        return false;
    }
    next.mode = turn.canvas->renderMode;
    next.camera = turn.camera;
    next.view = turn.view;
    next.rootClipped = turn.clipped;
    next.rootClip = turn.clip;
    next.batches = CanvasBatcher::Batches(next.quads);
    next.glyphs = std::any_of(next.quads.begin(), next.quads.end(), [](const UiQuad &q) { return q.glyphs; });
    next.atlasClears = CanvasBatcher::Atlas().Clears();
    next.drawers = g_drawerChanges;
    next.drawn = true;
    next.seen = rec.seen;
    next.rects = rects;
    StampStructure(next);
    rec = std::move(next);
    return true;
}

/// Adds a canvas's quads to the frame, its first batch joining the frame's last when they draw alike.
void Append(RenderFrame &frame, const CanvasRecord &rec) {
    const size_t base = frame.ui.size();
    frame.ui.insert(frame.ui.end(), rec.quads.begin(), rec.quads.end());
    for (const UiBatch &batch : rec.batches) {
        if (batch.first == 0 && !frame.uiBatches.empty() &&
            SameBatch(frame.ui[frame.uiBatches.back().first], frame.ui[base])) {
            frame.uiBatches.back().count += batch.count;
            continue;
        }
        UiBatch moved = batch;
        moved.first += base;
        frame.uiBatches.push_back(moved);
    }
}

std::unordered_map<const Canvas *, CanvasRecord> &Records() {
    static auto *records = new std::unordered_map<const Canvas *, CanvasRecord>;
    return *records;
}

} // namespace

Vector2 CanvasBatcher::ScreenPoint(const Vector3 &point) {
    return g_worldView ? Vector2(g_worldView->WorldToScreenPoint(point)) : Vector2(point);
}

void CanvasBatcher::RegisterDrawer(std::type_index type, Drawer drawer, DrawerReads reads) {
    Drawers()[type] = {std::move(drawer), reads};
    ++g_drawerChanges;
}

void CanvasBatcher::ForgetDrawn() { Records().clear(); }

size_t CanvasBatcher::RedrawnCanvases() { return g_redrawn; }

size_t CanvasBatcher::RedrawnGraphics() { return g_redrawnGraphics; }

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
            if (SameBatch(q, quads[batches.back().first])) {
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

void CanvasBatcher::Build(RenderFrame &frame, bool reuseUnchanged) {
    auto &records = Records();
    CanvasRecord fresh;
    frame.uiBatches = Batches(frame.ui);
    bool anyGlyphs = false;
    for (auto &[canvas, rec] : records)
        rec.seen = false;
    size_t redrawnGraphics = 0, redrawn = 0;
    for (const Turn &turn : Turns()) {
        CanvasRecord *rec = &fresh;
        if (reuseUnchanged) {
            rec = &records[turn.canvas];
            rec->seen = true;
        }
        if (Refresh(*rec, turn, reuseUnchanged, redrawnGraphics))
            ++redrawn;
        Append(frame, *rec);
        anyGlyphs = anyGlyphs || rec->glyphs;
    }
    if (reuseUnchanged) {
        std::erase_if(records, [](const auto &entry) { return !entry.second.seen; });
        g_redrawn = redrawn;
        g_redrawnGraphics = redrawnGraphics;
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
