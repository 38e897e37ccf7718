/*
 * Opens an SDL window with an OpenGL ES 3.0 context, shows finished frames and turns SDL events
 * into engine input and notifications. Open follows SDL's required order: hints, video start,
 * context attributes, window, context. The destructor undoes those steps in reverse and copes with
 * a half-built window. UpdateSize records the size in pixels, which PumpEvents needs to convert
 * pointer positions into the engine's pixels with the origin at the bottom left.
 */
#include "engine/window/Window.h"

#include <cstdlib>
#include <map>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/window/SdlKeys.h"

namespace engine {

/// SDL finger ids are large numbers; the game sees small ids, the lowest free one for each new finger.
struct Window::Fingers {
    // Holds only fingers now on the screen: PumpEvents adds an entry on touch down and erases it
    // on touch up, which frees the small id.
    std::map<SDL_FingerID, int> ids;
    int Down(SDL_FingerID f) {
        int id = 0;
        // Tries 0, 1, 2 and so on until no finger holds the number. With 0 and 2 in use, the new
        // finger gets 1.
        for (;;) {
            bool taken = false;
            for (auto &[key, value] : ids)
                taken = taken || value == id;
            if (!taken)
                break;
            ++id;
        }
        ids[f] = id;
        return id;
    }
    // Returns -1 for a finger whose touch down was not seen, and callers then ignore the event.
    int Find(SDL_FingerID f) const {
        auto it = ids.find(f);
        return it == ids.end() ? -1 : it->second;
    }
};

Result<std::unique_ptr<Window>> Window::Open(const WindowSettings &settings) {
    const SdlLibrary &sdl = SdlLibrary::Get();
    if (!sdl.error.empty())
        return Result<std::unique_ptr<Window>>::Fail("the video system cannot start: " + sdl.error);
    // SDL reads this hint when the video system starts, so it has to be set before
    // SDL_InitSubSystem.
    if (settings.offscreen)
        sdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        sdl.SDL_ResetHint(SDL_HINT_VIDEODRIVER); // an earlier offscreen window must not decide this one
    // Touches and the mouse arrive once each: no touch copies of mouse events or mouse copies of touches.
    sdl.SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    sdl.SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Result<std::unique_ptr<Window>>::Fail(std::string("the video system cannot start: ") +
                                                     sdl.SDL_GetError());
    // Without a display SDL falls back to drivers that show nothing; a window asked for must be seen, unless
    // whoever started the program chose such a driver by name (a measuring run with no display).
    const char *driver = sdl.SDL_GetCurrentVideoDriver();
    // SDL may return null here; an empty view keeps the comparisons below valid.
    std::string_view used = driver ? driver : "";
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    // If SDL settled on "dummy", opening fails, unless SDL_VIDEODRIVER is itself "dummy".
    if (!settings.offscreen && (used == "offscreen" || used == "dummy") && !(chosen && used == chosen)) {
        // No Window object exists yet to do this in its destructor, so the start above is balanced
        // by hand.
        sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Result<std::unique_ptr<Window>>::Fail("there is no display to open a window on (run with --headless)");
    }
    // SDL applies these attributes when it creates the window and context, so setting them later
    // would have no effect on this one.
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    sdl.SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl.SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // From here on, an early return destroys w, whose destructor releases whatever was created and
    // shuts the video system down.
    std::unique_ptr<Window> w(new Window());
    w->fingers_ = std::make_unique<Fingers>();
    w->window_ = sdl.SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!w->window_) {
        return Result<std::unique_ptr<Window>>::Fail(std::string("the window cannot open: ") + sdl.SDL_GetError());
    }
    w->context_ = sdl.SDL_GL_CreateContext(w->window_);
    // The error text is copied into the result before w is destroyed, so SDL calls made during the
    // cleanup cannot replace it.
    if (!w->context_)
        return Result<std::unique_ptr<Window>>::Fail(std::string("no OpenGL ES 3.0 context: ") + sdl.SDL_GetError());
    sdl.SDL_GL_MakeCurrent(w->window_, w->context_);
    // Missing vsync is no reason to fail: the window still opens, with a warning.
    if (settings.vsync && sdl.SDL_GL_SetSwapInterval(1) != 0)
        Debug::LogWarningf("Window: vsync is not available: {}", sdl.SDL_GetError());
    if (!settings.vsync)
        sdl.SDL_GL_SetSwapInterval(0);
    w->showsNothing_ = used == "offscreen" || used == "dummy";
    // Publishes the real drawable size before the caller gets the window; it can differ from the
    // size asked for, as on high-density displays.
    w->UpdateSize();
    return Result<std::unique_ptr<Window>>::Ok(std::move(w));
}

Window::~Window() {
    const SdlLibrary &sdl = SdlLibrary::Get();
    // The context goes before its window, and the video system last. Either pointer is null when
    // Open failed part way.
    if (context_)
        sdl.SDL_GL_DeleteContext(context_);
    if (window_)
        sdl.SDL_DestroyWindow(window_);
    sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateSize() {
    const SdlLibrary &sdl = SdlLibrary::Get();
    int w = 0, h = 0;
    sdl.SDL_GL_GetDrawableSize(window_, &w, &h);
    // Falls back to the size in window points when the drawable size is not usable. The minimum of
    // 1 below keeps later sizes and ratios away from zero.
    if (w <= 0 || h <= 0)
        sdl.SDL_GetWindowSize(window_, &w, &h);
    pixelWidth_ = std::max(w, 1);
    pixelHeight_ = std::max(h, 1);
    Screen::SetSize(pixelWidth_, pixelHeight_);
    Canvas::SetScreenSize({static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)});
}

void Window::Present() {
    const SdlLibrary &sdl = SdlLibrary::Get();
    sdl.SDL_GL_SwapWindow(window_);
    // A driver that shows nothing has no display to wait for, so the frame's drawing is waited for
    // explicitly.
    if (showsNothing_)
        Finish();
}

void Window::Finish() {
    const SdlLibrary &sdl = SdlLibrary::Get();
    using FinishFunction = void (*)();
    // Looked up once, on the first call, and kept for the whole run. It blocks until the GL
    // commands issued so far are complete; if the lookup gives null, nothing is waited for.
    static const auto finish = reinterpret_cast<FinishFunction>(sdl.SDL_GL_GetProcAddress("glFinish"));
    if (finish)
        finish();
}

void Window::PumpEvents() {
    const SdlLibrary &sdl = SdlLibrary::Get();
    int pointsW = 1, pointsH = 1;
    sdl.SDL_GetWindowSize(window_, &pointsW, &pointsH);
    // Pixels per window point: a window 800 points wide with 1600 pixels gives 2. SDL reports the
    // mouse in points, while the engine works in pixels.
    float sx = static_cast<float>(pixelWidth_) / static_cast<float>(std::max(pointsW, 1));
    float sy = static_cast<float>(pixelHeight_) / static_cast<float>(std::max(pointsH, 1));
    // Window points from the top left to pixels from the bottom left.
    auto toPixels = [&](int x, int y) {
        // With 1200 pixels of height and a scale of 2, y = 100 from the top becomes 1200 - 200 =
        // 1000 from the bottom.
        return glm::vec2(static_cast<float>(x) * sx, static_cast<float>(pixelHeight_) - static_cast<float>(y) * sy);
    };
    auto fingerPixels = [&](float x, float y) {
        // SDL gives finger positions as fractions from 0 to 1 of the window, so they scale by the
        // pixel size directly: y = 0.25 of 1200 becomes 900.
        return glm::vec2(x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_));
    };
    auto button = [](Uint8 b) {
        // SDL numbers the buttons left, middle, right, but the engine wants right as 1 and middle
        // as 2. Other buttons give -1 and are dropped.
        return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
    };

    SDL_Event e;
    while (sdl.SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Engine::RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Engine::NotifyFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Engine::NotifyFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // The flag keeps pause notices in pairs: maximising a window that was not
                // minimised sends no resume.
                if (!minimised_) {
                    minimised_ = true;
                    Engine::NotifyPause(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                if (minimised_) {
                    minimised_ = false;
                    Engine::NotifyPause(false);
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UpdateSize();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Skips mouse events that SDL derives from touches, since the finger events below
            // already report them.
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            int b = button(e.button.button);
            if (b < 0)
                break;
            glm::vec2 at = toPixels(e.button.x, e.button.y);
            Input::Feed(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(b, at) : InputEvent::MouseUp(b, at));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::Feed(InputEvent::MouseMove(toPixels(e.motion.x, e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            Input::Feed(InputEvent::Scroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}));
            break;
        case SDL_FINGERDOWN: {
            int id = fingers_->Down(e.tfinger.fingerId);
            Input::Feed(InputEvent::TouchDown(id, fingerPixels(e.tfinger.x, e.tfinger.y)));
            break;
        }
        case SDL_FINGERMOTION: {
            int id = fingers_->Find(e.tfinger.fingerId);
            if (id >= 0)
                Input::Feed(InputEvent::TouchMove(id, fingerPixels(e.tfinger.x, e.tfinger.y)));
            break;
        }
        case SDL_FINGERUP: {
            int id = fingers_->Find(e.tfinger.fingerId);
            if (id >= 0) {
                // The release is fed before the entry is erased, so the id is not given to another
                // finger until the game has been told.
                Input::Feed(InputEvent::TouchUp(id, fingerPixels(e.tfinger.x, e.tfinger.y)));
                fingers_->ids.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives one KeyDown; repeated characters still arrive as text input.
            if (e.key.repeat)
                break;
            KeyCode key = KeyFromSdl(e.key.keysym.sym);
            if (key != KeyCode::None)
                Input::Feed(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
            break;
        }
        case SDL_TEXTINPUT:
            // Typed text comes separately from key presses, already shaped by the layout and input
            // method, and may hold several characters in UTF-8.
            Input::Feed(InputEvent::Text(e.text.text));
            break;
        default:
            break;
        }
    }
}

} // namespace engine
