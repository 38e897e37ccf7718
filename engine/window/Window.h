// The SDL window with its OpenGL ES 3.0 context, and the mapping of its events to the engine.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/files/Result.h"

struct SDL_Window;

namespace engine {

/// How the window opens.
struct WindowSettings {
    std::string title = "Wildshot";
    /// Size in screen points (landscape by default).
    int width = 1280;
    int height = 720;
    bool resizable = true;
    /// Never shown (tests, offscreen screenshots).
    bool hidden = false;
    /// Waits for the display's refresh when presenting.
    bool vsync = true;
    /// Uses the display's full pixel density.
    bool highDpi = true;
    /// Opens no real window: SDL's offscreen video driver gives the context (headless screenshots).
    bool offscreen = false;
};

/// One window and its GL context, current on the main thread. Events go to the engine: the mouse as touch 0
/// through Input, real touches as touches, keys, typed text, focus and minimise as the application's focus and pause
/// notifications, closing as a quit request. Screen and canvas sizes follow the drawable size in pixels.
class Window {
  public:
    /// Opens a window; the error says why when it cannot.
    static Result<std::unique_ptr<Window>> Open(const WindowSettings &settings);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    /// Handles every waiting event.
    void PumpEvents();
    /// Shows the frame drawn. A window that shows nothing (an offscreen driver) waits for the frame's drawing
    /// instead, as a real swap does: the driver would otherwise queue frame upon frame and hold their memory.
    void Present();
    /// Waits until the GL work given so far is done (frames drawn offscreen and never presented).
    void Finish();
    /// Size of the drawable in pixels.
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    /// The SDL window.
    SDL_Window *handle() const { return window_; }

    /// Reads the drawable size and passes it to Screen and the canvases.
    void UpdateSize();

  private:
    Window() = default;
    struct Fingers;

    SDL_Window *window_ = nullptr;
    void *context_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool minimised_ = false;
    /// The video driver presents nothing (offscreen or dummy): Present waits for the drawing instead.
    bool showsNothing_ = false;
    std::unique_ptr<Fingers> fingers_;
};

} // namespace engine
