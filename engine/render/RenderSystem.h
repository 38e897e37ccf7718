// Runs the renderer once a frame in the engine's render phase, through the installed back end.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/platform/files/Result.h"
#include "engine/render/RenderDevice.h"

namespace engine {

/// Owns the back end and adds the render hook: each frame builds a RenderFrame for the screen size and draws it.
class RenderSystem {
  public:
    /// Installs a back end (replacing the last one) and the render-phase hook. Call again after Engine::Reset,
    /// which clears hooks.
    static void Install(std::unique_ptr<RenderDevice> device, bool buildFrames = true);
    /// Installs the null back end (headless runs and tests). Without `buildFrames` the frame loop builds no render
    /// frame at all (a headless run that draws nowhere); RenderNow still builds one when asked.
    static void InstallNull(bool buildFrames = true);
    /// Removes the hook and the back end.
    static void Uninstall();
    /// The back end, or null.
    static RenderDevice *Device();
    /// The last frame built (headless inspection; pointers inside are only valid during that frame).
    static const RenderFrame &LastFrame();
    /// Builds and draws one frame now (outside the frame loop: tools, screenshots).
    static void RenderNow();
    /// Writes the pixels of the last frame drawn as a PNG; fails when the back end keeps no pixels.
    static Status WriteScreenshot(const std::filesystem::path &file);
};

} // namespace engine
