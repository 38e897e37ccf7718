#include "engine/render/NullRenderDevice.h"

namespace engine {

void NullRenderDevice::Render(const RenderFrame &frame) {
    last_ = frame;
    ++frames_;
}

} // namespace engine
