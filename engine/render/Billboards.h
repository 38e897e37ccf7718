// Camera-facing quads (particles): what sources hand the frame builder, and the built-in soft sprites they use.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/CameraMath.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Texture;
class GameObject;

/// How a billboard's colour meets what is behind it: over it by its alpha, or added to it (fire, sparks, light).
enum class BillboardBlend { Alpha, Additive };

/// The sprites made in code for effects without a texture of their own.
enum class BillboardSprite { Soft, Smoke, Spark, Ring, Droplet };

/// One camera-facing quad in world space.
struct Billboard {
    Vector3 center{0.0f};
    /// Width and height in world units.
    float size = 1.0f;
    /// Turn about the view axis in degrees.
    float rotation = 0.0f;
    Color color = Color::white;
    /// The sampled texture (never null in a built frame).
    std::shared_ptr<Texture> texture;
    BillboardBlend blend = BillboardBlend::Alpha;
    /// Distance from the camera along its forward axis (sorting).
    float depth = 0.0f;
};

/// A run of consecutive billboards of one texture and blend, drawn in one call.
struct BillboardBatch {
    size_t first = 0;
    size_t count = 0;
};

/// Something that puts billboards into camera passes (particle systems). Sources list themselves while they are
/// drawn (Add on enable, Remove on disable and destruction).
class BillboardSource {
  public:
    virtual ~BillboardSource();
    /// Appends this source's billboards as seen by a camera.
    virtual void CollectBillboards(const CameraView &view, std::vector<Billboard> &out) const = 0;
    /// The object whose layer decides which cameras see the billboards.
    virtual const GameObject &BillboardObject() const = 0;

    static void Add(BillboardSource *source);
    static void Remove(BillboardSource *source);
    static const std::vector<BillboardSource *> &All();

    /// The shared texture of a built-in sprite (64 x 64, white with the shape in alpha), made on first use.
    static std::shared_ptr<Texture> SpriteTexture(BillboardSprite sprite);

  private:
    bool listed_ = false;
};

} // namespace engine
