#include "engine/render/Billboards.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

namespace {

// Effect templates name their sprite and blend; the names are there as soon as the renderer is linked in, whichever
// types a program (or a test) registers.
[[maybe_unused]] const bool kNamed = [] {
    EnumNames<BillboardBlend>::Set({{"Alpha", 0}, {"Additive", 1}});
    EnumNames<BillboardSprite>::Set({{"Soft", 0}, {"Smoke", 1}, {"Spark", 2}, {"Ring", 3}, {"Droplet", 4}});
    return true;
}();

std::vector<BillboardSource *> &Sources() {
    static std::vector<BillboardSource *> sources;
    return sources;
}

/// Alpha of a built-in sprite at (u, v) in [-1, 1]^2.
float SpriteAlpha(BillboardSprite sprite, float u, float v) {
    float r = std::sqrt(u * u + v * v);
    auto smooth = [](float e0, float e1, float x) {
        float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    switch (sprite) {
    case BillboardSprite::Soft:
        return std::pow(std::max(0.0f, 1.0f - r), 1.6f);
    case BillboardSprite::Smoke: {
        // A puff with a lumpy edge: a few fixed lobes around the centre.
        float a = std::atan2(v, u);
        float edge = 0.78f + 0.12f * std::sin(a * 5.0f) + 0.06f * std::sin(a * 11.0f + 1.3f);
        return (1.0f - smooth(edge * 0.45f, edge, r)) * 0.85f;
    }
    case BillboardSprite::Spark: {
        // A bright core with four thin rays.
        float core = std::pow(std::max(0.0f, 1.0f - r * 2.2f), 1.5f);
        float rays = std::max(std::max(0.0f, 1.0f - std::abs(u) * 14.0f) * (1.0f - std::abs(v)),
                              std::max(0.0f, 1.0f - std::abs(v) * 14.0f) * (1.0f - std::abs(u)));
        return std::clamp(core + rays * 0.8f, 0.0f, 1.0f);
    }
    case BillboardSprite::Ring:
        return std::max(0.0f, 1.0f - std::abs(r - 0.7f) * 6.0f);
    case BillboardSprite::Droplet: {
        // A round drop, opaque in the middle, with a crisp rim.
        return 1.0f - smooth(0.55f, 0.8f, r);
    }
    }
    return 0.0f;
}

} // namespace

BillboardSource::~BillboardSource() { Remove(this); }

void BillboardSource::Add(BillboardSource *source) {
    if (!source || source->listed_)
        return;
    Sources().push_back(source);
    source->listed_ = true;
}

void BillboardSource::Remove(BillboardSource *source) {
    if (!source || !source->listed_)
        return;
    auto &all = Sources();
    all.erase(std::remove(all.begin(), all.end(), source), all.end());
    source->listed_ = false;
}

const std::vector<BillboardSource *> &BillboardSource::All() { return Sources(); }

std::shared_ptr<Texture> BillboardSource::SpriteTexture(BillboardSprite sprite) {
    static std::array<std::shared_ptr<Texture2D>, 5> made;
    auto &slot = made[static_cast<size_t>(sprite)];
    if (slot)
        return slot;
    constexpr int kSize = 64;
    std::vector<uint8_t> rgba(static_cast<size_t>(kSize * kSize * 4), 255);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            float v = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            float a = std::clamp(SpriteAlpha(sprite, u, v), 0.0f, 1.0f);
            rgba[static_cast<size_t>((y * kSize + x) * 4 + 3)] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    slot = std::make_shared<Texture2D>(kSize, kSize);
    slot->name = "Sprite";
    slot->wrapMode = TextureWrapMode::Clamp;
    slot->SetPixelsTopDown(kSize, kSize, rgba);
    return slot;
}

} // namespace engine
