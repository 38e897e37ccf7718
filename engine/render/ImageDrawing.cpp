#include "engine/render/ImageDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"
#include "engine/render/CanvasBatcher.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

/// Maps points of the element's local rect to screen pixels and texture coordinates.
struct RectMapping {
    RectTransform &rt;
    Rect local;
    Rect uv;

    Vector2 Screen(Vector2 p) const { return CanvasBatcher::ScreenPoint(rt.TransformPoint({p.x, p.y, 0.0f})); }
    Vector2 Uv(Vector2 p) const {
        float fx = local.width != 0.0f ? (p.x - local.x) / local.width : 0.0f;
        float fy = local.height != 0.0f ? (p.y - local.y) / local.height : 0.0f;
        return {uv.x + fx * uv.width, uv.y + fy * uv.height};
    }
    /// A quad over local corners lower-left, upper-left, upper-right, lower-right (a triangle repeats a corner).
    UiQuad Quad(const Vector2 (&p)[4], const Graphic &g, std::shared_ptr<Texture> texture) const {
        UiQuad q;
        for (int i = 0; i < 4; ++i) {
            q.corners[i] = Screen(p[i]);
            q.uv[i] = Uv(p[i]);
        }
        q.color = g.EffectiveColor();
        q.texture = std::move(texture);
        q.objectName = g.name();
        return q;
    }
    /// A quad over the local rect `part` showing the texture rect `partUv`.
    UiQuad Quad(const Rect &part, const Rect &partUv, const Graphic &g, std::shared_ptr<Texture> texture) const {
        Vector2 p[4] = {{part.x, part.y}, {part.x, part.yMax()}, {part.xMax(), part.yMax()}, {part.xMax(), part.y}};
        UiQuad q = Quad(p, g, std::move(texture));
        q.uv[0] = {partUv.x, partUv.y};
        q.uv[1] = {partUv.x, partUv.yMax()};
        q.uv[2] = {partUv.xMax(), partUv.yMax()};
        q.uv[3] = {partUv.xMax(), partUv.y};
        return q;
    }
};

/// Nine quads of a sliced image: the sprite's corners at their own size, its edges stretched along and its centre
/// both ways. Borders wider than the rect shrink in proportion, so opposite corners meet and never overlap.
void SlicedQuads(const RectMapping &m, const Image &image, const std::shared_ptr<Texture> &texture,
                 std::vector<UiQuad> &out) {
    const Rect &r = m.local;
    const Rect &uv = image.sprite.uv;
    const Vector4 &border = image.sprite.border;
    float perUnit = image.pixelsPerUnitMultiplier > 0.0f ? image.pixelsPerUnitMultiplier : 1.0f;
    // One axis: the three spans' edges in the rect and in the texture.
    auto axis = [perUnit](float start, float size, float low, float high, float uvStart, float uvSize, float texels,
                          float(&at)[4], float(&uvAt)[4]) {
        // Borders come from files: a negative or non-finite one counts as none.
        low = std::isfinite(low) ? std::max(low, 0.0f) : 0.0f;
        high = std::isfinite(high) ? std::max(high, 0.0f) : 0.0f;
        float a = low / perUnit, b = high / perUnit;
        if (a + b > size && a + b > 0.0f) {
            float k = std::max(size, 0.0f) / (a + b);
            a *= k;
            b *= k;
        }
        at[0] = start;
        at[1] = start + a;
        at[2] = start + size - b;
        at[3] = start + size;
        uvAt[0] = uvStart;
        uvAt[1] = uvStart + low / texels;
        uvAt[2] = uvStart + uvSize - high / texels;
        uvAt[3] = uvStart + uvSize;
    };
    float xs[4], us[4], ys[4], vs[4];
    axis(r.x, r.width, border.x, border.z, uv.x, uv.width, static_cast<float>(texture->width()), xs, us);
    axis(r.y, r.height, border.y, border.w, uv.y, uv.height, static_cast<float>(texture->height()), ys, vs);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !image.fillCenter)
                continue;
            Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (part.width <= 0.0f || part.height <= 0.0f)
                continue;
            Rect partUv{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            out.push_back(m.Quad(part, partUv, image, texture));
        }
    }
}

/// The point where a ray from `c` (inside or on the rect) along angle `a` leaves the rect.
Vector2 Border(const Rect &r, Vector2 c, float a) {
    Vector2 d(std::sin(a), std::cos(a)); // angle 0 points up, growing clockwise
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f)
        t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f)
        t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f)
        t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f)
        t = std::min(t, (r.y - c.y) / d.y);
    return c + d * std::max(t, 0.0f);
}

void RadialFill(const RectMapping &m, const Image &image, const std::shared_ptr<Texture> &texture,
                std::vector<UiQuad> &out) {
    const Rect &r = m.local;
    Vector2 centre;
    float start = 0.0f, sweep = 0.0f;
    int origin = image.fillOrigin;
    constexpr float kQuarter = Mathf::PI * 0.5f;
    switch (image.fillMethod) {
    case Image::FillMethod::Radial360: {
        centre = r.center();
        const float starts[] = {Mathf::PI, kQuarter, 0.0f, -kQuarter}; // bottom, right, top, left
        start = starts[std::clamp(origin, 0, 3)];
        sweep = Mathf::PI * 2.0f;
        break;
    }
    case Image::FillMethod::Radial180: {
        const Vector2 centres[] = {{r.center().x, r.y},
                                   {r.x, r.center().y},
                                   {r.center().x, r.yMax()},
                                   {r.xMax(), r.center().y}}; // bottom, left, top, right edges
        const float starts[] = {-kQuarter, 0.0f, kQuarter, Mathf::PI};
        centre = centres[std::clamp(origin, 0, 3)];
        start = starts[std::clamp(origin, 0, 3)];
        sweep = Mathf::PI;
        break;
    }
    default: {
        const Vector2 corners[] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
        const float starts[] = {0.0f, kQuarter, Mathf::PI, -kQuarter};
        centre = corners[std::clamp(origin, 0, 3)];
        start = starts[std::clamp(origin, 0, 3)];
        sweep = kQuarter;
        break;
    }
    }
    if (!image.fillClockwise) {
        // Counter-clockwise fills start at the other end of the same range.
        start += sweep;
        sweep = -sweep;
    }
    float end = start + sweep * image.fillAmount();
    // Steps of the sweep, plus the directions of the rect's corners so its edges stay straight.
    std::vector<float> angles;
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i)
        angles.push_back(start + (end - start) * static_cast<float>(i) / kSteps);
    float lo = std::min(start, end), hi = std::max(start, end);
    for (Vector2 corner :
         {Vector2(r.x, r.y), Vector2(r.x, r.yMax()), Vector2(r.xMax(), r.yMax()), Vector2(r.xMax(), r.y)}) {
        Vector2 d = corner - centre;
        if (glm::dot(d, d) < 1e-6f)
            continue;
        float a = std::atan2(d.x, d.y);
        for (float k = -2.0f; k <= 2.0f; k += 1.0f) {
            float candidate = a + k * Mathf::PI * 2.0f;
            if (candidate > lo && candidate < hi)
                angles.push_back(candidate);
        }
    }
    std::sort(angles.begin(), angles.end());
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vector2 a = Border(r, centre, angles[i]), b = Border(r, centre, angles[i + 1]);
        Vector2 p[4] = {centre, a, b, b};
        out.push_back(m.Quad(p, image, texture));
    }
}

} // namespace

TextureRef ImageDrawing::MakeTextureRef(std::shared_ptr<Texture> texture) {
    TextureRef ref;
    ref.handle = std::static_pointer_cast<void>(std::move(texture));
    return ref;
}

std::shared_ptr<Texture> ImageDrawing::Resolve(const TextureRef &ref) {
    // Handles are only ever made by MakeTextureRef, from a Texture pointer.
    if (ref.handle)
        return std::static_pointer_cast<Texture>(ref.handle);
    if (ref.path.empty())
        return nullptr;
    return Resources::Load<Texture>(ref.path);
}

void ImageDrawing::DrawImage(Image &image, std::vector<UiQuad> &out) {
    RectTransform &rt = image.rectTransform();
    std::shared_ptr<Texture> texture;
    if (!image.sprite.empty())
        texture = Resources::Load<Texture>(image.sprite.texture);
    RectMapping m{rt, rt.rect(), image.sprite.uv};
    if (image.type == Image::Type::Sliced && texture && texture->width() > 0 && texture->height() > 0 &&
        image.sprite.hasBorder()) {
        SlicedQuads(m, image, texture, out);
        return;
    }
    if (image.preserveAspect && texture && texture->height() > 0 && image.sprite.uv.height > 0.0f) {
        // The largest rect of the sprite's proportions that fits, centred.
        float aspect = static_cast<float>(texture->width()) * image.sprite.uv.width /
                       (static_cast<float>(texture->height()) * image.sprite.uv.height);
        Rect &r = m.local;
        if (aspect > 0.0f && r.height > 0.0f) {
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                float h = r.width / aspect;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
    }
    const Rect &r = m.local;
    if (image.type != Image::Type::Filled) {
        // Tiled images, and sliced ones whose sprite has no borders, draw stretched like simple ones.
        Vector2 p[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
        out.push_back(m.Quad(p, image, texture));
        return;
    }
    float amount = image.fillAmount();
    if (amount <= 0.0f)
        return;
    if (image.fillMethod == Image::FillMethod::Horizontal || image.fillMethod == Image::FillMethod::Vertical) {
        Rect part = r;
        if (image.fillMethod == Image::FillMethod::Horizontal) {
            part.width = r.width * amount;
            if (image.fillOrigin == 1)
                part.x = r.xMax() - part.width;
        } else {
            part.height = r.height * amount;
            if (image.fillOrigin == 1)
                part.y = r.yMax() - part.height;
        }
        Vector2 p[4] = {{part.x, part.y}, {part.x, part.yMax()}, {part.xMax(), part.yMax()}, {part.xMax(), part.y}};
        out.push_back(m.Quad(p, image, texture));
        return;
    }
    RadialFill(m, image, texture, out);
}

void ImageDrawing::DrawRawImage(RawImage &image, std::vector<UiQuad> &out) {
    RectTransform &rt = image.rectTransform();
    RectMapping m{rt, rt.rect(), image.uvRect};
    const Rect &r = m.local;
    Vector2 p[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    out.push_back(m.Quad(p, image, Resolve(image.texture)));
}

} // namespace engine
