#include "engine/render/NullRenderDevice.h"

#include "engine/render/CanvasBatcher.h"

namespace engine {

void NullRenderDevice::Render(const RenderFrame &frame) {
    last_ = frame;
    // The batches as a drawing back end takes them, so tests see each draw call's clip.
    last_.uiBatches = CanvasBatcher::BatchesOf(frame);
    ++frames_;
}

} // namespace engine
