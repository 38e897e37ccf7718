#include "WindowDisplay.h"

#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemLibraries.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/window/Window.h"

namespace app {

WindowDisplay::WindowDisplay() = default;

WindowDisplay::~WindowDisplay() { Close(); }

bool WindowDisplay::Open(bool headless, std::string screenshotFile, int width, int height) {
    headless_ = headless;
    screenshot_ = std::move(screenshotFile);
    // The interface lays itself out for this size, with or without a window.
    engine::Screen::SetSize(width, height);
    if (headless_ && screenshot_.empty()) {
        // Nothing looks at the frames of a headless run without a screenshot: none are built.
        engine::RenderSystem::InstallNull(false);
        return true;
    }
    engine::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = headless_;
    settings.offscreen = headless_;
    settings.vsync = !headless_;
    auto opened = engine::Window::Open(settings);
    if (!opened) {
        if (!headless_) {
            engine::Debug::LogErrorf("wildshot: {}", opened.Error());
            return false;
        }
        // Headless without GL: the run goes on, only the screenshot is lost.
        engine::Debug::LogWarningf("wildshot: no offscreen OpenGL ES for the screenshot: {}", opened.Error());
        engine::RenderSystem::InstallNull(false);
        return true;
    }
    window_ = std::move(opened).Value();
    auto device = std::make_unique<engine::GlRenderDevice>();
    if (!device->IsReady()) {
        engine::Debug::LogError("wildshot: the OpenGL ES renderer could not start");
        window_.reset();
        return false;
    }
    engine::RenderSystem::Install(std::move(device));
    engine::KeepSystemLibrariesLoaded(); // so a sanitized build's leak report can name them
    if (!headless_)
        engine::UrlOpener::SetLive(true);
    return true;
}

void WindowDisplay::Frame(double headlessStep) {
    if (headless_) {
        if (!window_) {
            engine::Engine::StepFrame(headlessStep);
            return;
        }
        window_->PumpEvents();
        engine::Engine::StepFrame(headlessStep);
        window_->Finish(); // an offscreen frame is never presented; its drawing must not pile up in the driver
        return;
    }
    window_->PumpEvents();
    engine::Engine::RunFrame();
    window_->Present();
    limiter_.Wait();
}

bool WindowDisplay::Close() {
    bool ok = true;
    if (!screenshot_.empty()) {
        // Drawn once more: the presented frame's back buffer is gone after the swap.
        engine::RenderSystem::RenderNow();
        auto written = engine::RenderSystem::WriteScreenshot(screenshot_);
        if (written) {
            engine::Debug::Logf("wildshot: screenshot written to {}", screenshot_);
        } else {
            engine::Debug::LogErrorf("wildshot: the screenshot {} could not be written: {}", screenshot_,
                                     written.Error());
            ok = false;
        }
        screenshot_.clear();
    }
    // The GL back end goes while its context is still current.
    engine::RenderSystem::Uninstall();
    window_.reset();
    return ok;
}

} // namespace app
