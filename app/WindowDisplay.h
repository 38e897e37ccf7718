// Where the program's frames go: a window with the OpenGL ES renderer, or no window at all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/window/FrameLimiter.h"

namespace engine {
class Window;
}

namespace app {

/// Opens the display the command line asks for and runs frames on it. Windowed: an SDL window with the GL
/// renderer, frames timed by the wall clock and held to the target frame rate. Headless: the simulated clock and the
/// null renderer, or an offscreen GL context when a screenshot is wanted.
class WindowDisplay {
  public:
    WindowDisplay();
    ~WindowDisplay();

    /// Opens the display of that size; false (logged) when a window was wanted and none opens.
    bool Open(bool headless, std::string screenshotFile, int width = 1280, int height = 720);
    /// Runs one frame: window events, the engine's frame, presenting.
    void Frame(double headlessStep);
    /// Writes the screenshot of the last frame when one was asked for, then closes; false when that failed.
    bool Close();

  private:
    bool headless_ = true;
    std::string screenshot_;
    std::unique_ptr<engine::Window> window_;
    engine::FrameLimiter limiter_;
};

} // namespace app
