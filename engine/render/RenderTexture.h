// A texture cameras draw into, shown elsewhere (for instance by a raw image of the interface).
#pragma once

#include "engine/render/Texture.h"

namespace engine {

/// A colour target with an optional depth buffer; the back end makes it on first use.
class RenderTexture : public Texture {
  public:
    /// Largest width or height accepted.
    static constexpr int kMaxDimension = 8192;

    /// A target of this size (clamped to [1, kMaxDimension]) with a depth buffer of `depthBits` (0, 16 or 24).
    RenderTexture(int width, int height, int depthBits = 24);

    int width() const override { return width_; }
    int height() const override { return height_; }
    /// Bits of depth (0: none).
    int depth() const { return depthBits_; }
    /// Changes the size (the back end makes the target again).
    void SetSize(int width, int height);

  private:
    int width_ = 1;
    int height_ = 1;
    int depthBits_;
};

} // namespace engine
