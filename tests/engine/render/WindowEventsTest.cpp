// SDL events reaching the engine: pointer positions from the bottom left, touches, keys, focus, pause and quit.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "RenderTestScene.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/window/Window.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

/// Records the application notifications it gets.
class Lifecycle : public Behaviour {
  public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

// Gives each test a real Window on SDL's offscreen driver, 100 by 50 pixels. Tests queue made-up
// SDL events with Push, and Frame carries them through the window into the engine.
class WindowEventsTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        // GoogleTest still calls TearDown after a skip here, so `window` may be empty by then;
        // resetting an empty pointer does nothing.
        if (!std::getenv(test::kGlRunVariable))
            GTEST_SKIP() << "runs inside xvfb-run (see XvfbRender)";
        EngineFixture::SetUp();
        WindowSettings settings;
        settings.width = 100;
        settings.height = 50;
        settings.hidden = true;
        settings.offscreen = true; // SDL's offscreen driver: no display needed
        settings.highDpi = false;
        settings.vsync = false;
        auto opened = Window::Open(settings);
        if (!opened)
            GTEST_SKIP() << opened.Error();
        window = std::move(opened).Value();
        // Pumping first brings in what opening the window raised, so that the flush can discard
        // it. Otherwise a start-up focus or size event could mix with the ones a test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The window goes before the fixture's base takes the engine down, the reverse of the
        // order in SetUp.
        window.reset();
        EngineFixture::TearDown();
    }
    // Events are pumped before the step, so that what a test pushed is already in Input when the
    // frame runs.
    void Frame() {
        window->PumpEvents();
        Engine::StepFrame(0.02);
    }
    // SDL copies the event into its queue, so the address of this local parameter need not outlive
    // the call.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        // An ordinary mouse; SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID
        // instead.
        e.button.which = 0;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::unique_ptr<Window> window;
};

TEST_F(WindowEventsTest, MouseIsTouchZeroInPixelsFromTheBottomLeft) {
    EXPECT_EQ(Screen::width(), 100);
    EXPECT_EQ(Screen::height(), 50);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 5));
    Frame();
    ASSERT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y from the top, the engine from the bottom: 50 - 5 = 45.
    EXPECT_EQ(Input::mousePosition(), glm::vec3(10, 45, 0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    Push(Mouse(SDL_MOUSEBUTTONUP, 10, 5));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowEventsTest, FingersGetSmallIdsAndKeysAndTextArrive) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL's finger ids can be any large number; the engine is expected to hand out its own,
    // starting at 0.
    finger.tfinger.fingerId = 987654321;
    // SDL gives finger positions as fractions of the window from its top left. Here x is 0.5 x 100
    // = 50, and y = 0 is the top edge, which is 50 from the bottom.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.0f;
    Push(finger);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_g;
    Push(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so the copy is bounded by that array's size.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "好");
    Push(text);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(50, 50));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::G));
    EXPECT_EQ(Input::inputString(), "好");
}

TEST_F(WindowEventsTest, FocusMinimiseAndCloseReachTheEngine) {
    auto &life = GameObject::Create("App").AddComponent<Lifecycle>();
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)); // reported once
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frame();
    // All five events arrive in one frame, in the order pushed, and give four notifications.
    EXPECT_EQ(life.seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(Engine::QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // Only the pump runs, without a step: the request must be visible as soon as the event is
    // read.
    window->PumpEvents();
    EXPECT_TRUE(Engine::QuitRequested());
}

// A measuring run with no display names SDL's offscreen driver: the window it asks for opens there and presents
// frames, instead of being refused as a fall-back that shows nothing.
TEST_F(WindowEventsTest, AWindowOpensOnTheOffscreenDriverWhenTheRunNamesIt) {
    window.reset();
    const char *before = std::getenv("SDL_VIDEODRIVER");
    // A copy is needed because the setenv below may invalidate the pointer getenv returned.
    const std::string kept = before ? before : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Unlike in SetUp, `offscreen` is left at its default, so that the driver comes from the
    // environment alone.
    WindowSettings settings;
    settings.width = 64;
    settings.height = 32;
    settings.hidden = true;
    settings.highDpi = false;
    settings.vsync = false;
    auto opened = Window::Open(settings);
    // The variable is put back before the assertion, which leaves the test at once on failure and
    // would otherwise pass the changed driver on to later tests.
    if (before)
        setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(opened) << opened.Error();
    // Stored in the fixture so that Frame pumps this window and TearDown closes it.
    window = std::move(opened).Value();
    EXPECT_EQ(std::string(SDL_GetCurrentVideoDriver()), "offscreen");
    for (int i = 0; i < 3; ++i) {
        Frame();
        window->Present();
    }
    // With highDpi off, the size in pixels equals the size asked for.
    EXPECT_EQ(window->pixelWidth(), 64);
    EXPECT_EQ(window->pixelHeight(), 32);
}

} // namespace
} // namespace engine
