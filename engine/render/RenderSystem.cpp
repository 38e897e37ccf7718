/*
 * Keeps one back end and one render-phase hook for the whole process. With frame building on, the
 * hook builds a frame at the current screen size, stores it, has the back end draw it, and then
 * ends the debug lines. Screenshots read the pixels back from the back end and not from the stored
 * frame.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/LineDrawing.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/PngWriter.h"

namespace engine {

namespace {
std::unique_ptr<RenderDevice> g_device;
int g_hook = -1;
RenderFrame g_last;
} // namespace

void RenderSystem::Install(std::unique_ptr<RenderDevice> device, bool buildFrames) {
    // The old hook goes first, or both would run in each render phase.
    if (g_hook >= 0)
        Engine::RemoveHook(g_hook);
    g_device = std::move(device);
    if (buildFrames) {
        g_hook = Engine::AddHook(
            Phase::Render, [] { RenderNow(); }, "render");
    } else {
        // Nothing is drawn, but the debug lines of a frame still last only that frame.
        g_hook = Engine::AddHook(
            Phase::Render, [] { LineDrawing::EndFrame(); }, "render");
    }
}

void RenderSystem::InstallNull(bool buildFrames) { Install(std::make_unique<NullRenderDevice>(), buildFrames); }

void RenderSystem::Uninstall() {
    if (g_hook >= 0)
        Engine::RemoveHook(g_hook);
    g_hook = -1;
    g_device.reset();
    // The stored frame holds shared pointers, such as textures and camera targets, and clearing it
    // gives up that ownership.
    g_last = {};
}

RenderDevice *RenderSystem::Device() { return g_device.get(); }

const RenderFrame &RenderSystem::LastFrame() { return g_last; }

void RenderSystem::RenderNow() {
    g_last = FrameBuilder::Build(Screen::width(), Screen::height());
    if (g_device)
        g_device->Render(g_last);
    LineDrawing::EndFrame();
}

Status RenderSystem::WriteScreenshot(const std::filesystem::path &file) {
    if (!g_device)
        return Status::Fail("no renderer is installed");
    PixelImage image = g_device->ReadScreen();
    if (image.width <= 0 || image.height <= 0)
        return Status::Fail("the " + g_device->Name() + " renderer keeps no pixels");
    return PngWriter::Write(file, image);
}

} // namespace engine
