// The headless back end: draws nothing, keeps what it was asked to draw.
#pragma once

#include "engine/render/RenderDevice.h"

namespace engine {

/// Keeps the last frame's camera passes and interface quads so headless runs and tests can see what would be drawn.
class NullRenderDevice : public RenderDevice {
  public:
    std::string Name() const override { return "null"; }
    void Render(const RenderFrame &frame) override;
    PixelImage ReadScreen() override { return {}; }

    /// The last frame rendered, with the interface batches (and their clip rects) a drawing back end would issue
    /// (pointers inside are only valid during that frame).
    const RenderFrame &LastFrame() const { return last_; }
    /// Frames rendered so far.
    int FramesRendered() const { return frames_; }

  private:
    RenderFrame last_;
    int frames_ = 0;
};

} // namespace engine
