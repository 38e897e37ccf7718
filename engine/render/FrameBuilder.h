// Gathers what the cameras see into a RenderFrame: culling by layer and frustum, queues and sorting, and the
// casters of the main light's shadow map.
#pragma once

#include <cstdint>

#include "engine/render/RenderFrame.h"

namespace engine {

/// Builds frames from the loaded scenes; used by RenderSystem each frame and by tests directly.
class FrameBuilder {
  public:
    /// The frame for a screen of this size: every enabled camera in depth order, then the interface.
    static RenderFrame Build(int width, int height);
    /// Number of frames built so far (Renderer::isVisible compares against it).
    static uint64_t FrameNumber();

  private:
    static void BuildPass(Camera &camera, CameraPass &pass, uint64_t frame);
    static void BuildShadow(ShadowPass &shadow);
};

} // namespace engine
