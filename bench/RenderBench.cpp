// Frame cost of the renderer: 300 meshes under a full interface canvas, built headless and drawn with OpenGL ES
// (Mesa's software GL when no GPU is present), without and with the sun's soft shadows (argument 0 or 2); and the
// busiest stage of the game as the program shows it, with its draw calls and state changes per frame beside the
// goal (at most 150 draw calls).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/bake/SaveLaunch.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasBatcher.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMeshes = 300;
constexpr int kPanels = 120;
constexpr int kLabels = 24;

void BuildScene(LightShadows shadows) {
    Engine::Reset();
    Screen::SetSize(kWidth, kHeight);
    Canvas::SetScreenSize({kWidth, kHeight});
    GameObject &cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    auto &camera = cam.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    GameObject &sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().shadows = shadows;

    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 10; ++i) {
        auto m = std::make_shared<Material>();
        m->SetColor(Color(0.1f * static_cast<float>(i), 0.5f, 1.0f - 0.1f * static_cast<float>(i)));
        materials.push_back(m);
    }
    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule};
    for (int i = 0; i < kMeshes; ++i) {
        GameObject &go = GameObject::Create("Mesh " + std::to_string(i));
        go.transform().SetPosition({static_cast<float>(i % 20) - 10.0f, static_cast<float>((i / 20) % 5) - 2.5f,
                                    8.0f + static_cast<float>(i / 100) * 3.0f});
        go.transform().SetEulerAngles({static_cast<float>(i * 7), static_cast<float>(i * 13), 0});
        go.AddComponent<MeshFilter>().sharedMesh = Mesh::Primitive(shapes[i % 3]);
        go.AddComponent<MeshRenderer>().SetSharedMaterial(materials[static_cast<size_t>(i) % materials.size()]);
    }

    GameObject &canvas = GameObject::Create("UICanvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>().Refresh();
    for (int i = 0; i < kPanels + kLabels; ++i) {
        GameObject &go = GameObject::Create("Element " + std::to_string(i), &canvas.transform());
        auto &rect = go.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({100, 40});
        rect.SetAnchoredPosition({static_cast<float>((i % 12) * 105), static_cast<float>((i / 12) * 55)});
        if (i < kPanels) {
            go.AddComponent<Graphic>().color = Color(1, 1, 1, 0.6f);
        } else {
            auto &text = go.AddComponent<Text>();
            text.SetText("Stage " + std::to_string(i) + " 关卡");
            text.fontSize = 18;
        }
    }
}

void BM_BuildFrame300MeshesFullCanvas(benchmark::State &state) {
    BuildScene(static_cast<LightShadows>(state.range(0)));
    for (auto _ : state) {
        RenderFrame frame = FrameBuilder::Build(kWidth, kHeight);
        benchmark::DoNotOptimize(frame.cameras.size());
    }
    Engine::Reset();
}
BENCHMARK(BM_BuildFrame300MeshesFullCanvas)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Opens a hidden window, makes the scene with `build`, then draws a frame per iteration as the program does in a
// window (uploads happen once, outside the timing); `report` reads the last frame's figures, `teardown` ends the
// scene while the window still stands.
void TimeGlFrames(benchmark::State &state, const std::function<void()> &build,
                  const std::function<void(const GlRenderDevice &)> &report, const std::function<void()> &teardown) {
    WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.hidden = true;
    settings.offscreen = true;
    settings.vsync = false;
    settings.highDpi = false;
    auto window = Window::Open(settings);
    if (!window) {
        state.SkipWithError(("no OpenGL ES context: " + window.Error()).c_str());
        return;
    }
    build();
    Screen::SetSize(kWidth, kHeight);
    auto device = std::make_unique<GlRenderDevice>();
    if (!device->IsReady()) {
        state.SkipWithError("the GL programs did not compile");
        teardown();
        return;
    }
    GlRenderDevice *gl = device.get();
    RenderSystem::Install(std::move(device));
    RenderSystem::RenderNow();
    glFinish();
    for (auto _ : state) {
        RenderSystem::RenderNow();
        glFinish();
    }
    report(*gl);
    RenderSystem::Uninstall();
    teardown();
}

void BM_GlFrame300MeshesFullCanvas(benchmark::State &state) {
    TimeGlFrames(
        state, [&] { BuildScene(static_cast<LightShadows>(state.range(0))); },
        [&](const GlRenderDevice &gl) { state.counters["draw_calls"] = gl.DrawCalls(); }, [] { Engine::Reset(); });
}
BENCHMARK(BM_GlFrame300MeshesFullCanvas)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The busiest stage (the one behind the menu of a save with 28 levels done) once its first wave is out, drawn as
// the program draws it in a window.
void BM_GlFrameBusyStage(benchmark::State &state) {
    const auto dir = std::filesystem::temp_directory_path() / "wildshot-renderbench";
    auto build = [&] {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Platform::SetPersistentDataPath(dir);
        Resources::SetRoot(WILDSHOT_CONTENT_DIR);
        savelaunch::Boot(static_cast<int>(state.range(0)));
        Canvas::SetScreenSize({kWidth, kHeight});
        SceneManager::LoadScene("Main");
        Engine::StepFrames(100, 0.02);
    };
    auto report = [&](const GlRenderDevice &gl) {
        // Where the draw calls come from: the shadow pass's casters, the camera's opaque and transparent items, the
        // interface's batches (each beside the draws the device made of them), billboards, lines and effects.
        const RenderFrame frame = FrameBuilder::Build(kWidth, kHeight);
        size_t opaque = 0, transparent = 0;
        for (const CameraPass &pass : frame.cameras) {
            opaque += pass.opaque.size();
            transparent += pass.transparent.size();
        }
        const GlRenderDevice::DrawCallSplit &split = gl.LastDrawCallSplit();
        state.counters["draw_calls"] = gl.DrawCalls();
        state.counters["draw_call_goal"] = 150;
        state.counters["state_changes"] = gl.StateChanges();
        state.counters["shadow_casters"] = static_cast<double>(frame.shadow.casters.size());
        state.counters["shadow_draws"] = split.shadow;
        state.counters["opaque"] = static_cast<double>(opaque);
        state.counters["opaque_draws"] = split.opaque;
        state.counters["transparent"] = static_cast<double>(transparent);
        state.counters["transparent_draws"] = split.transparent;
        state.counters["ui_batches"] = static_cast<double>(frame.uiBatches.size());
        state.counters["ui_draws"] = split.ui;
        state.counters["other_draws"] = split.other;
    };
    TimeGlFrames(state, build, report, [&] {
        savelaunch::Quit();
        std::filesystem::remove_all(dir);
    });
}
BENCHMARK(BM_GlFrameBusyStage)->Arg(28)->Unit(benchmark::kMillisecond)->UseRealTime();

// The interface part of a frame alone, as the program builds it in a window: the menu over the busiest stage, the
// game stepped one frame between two builds (the timer, the animals and the counters move on). Argument 1 draws
// every canvas afresh each frame, 0 gives unchanged canvases last frame's quads.
void BM_UiBatchesBusyStage(benchmark::State &state) {
    const auto dir = std::filesystem::temp_directory_path() / "wildshot-renderbench-ui";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Platform::SetPersistentDataPath(dir);
    Resources::SetRoot(WILDSHOT_CONTENT_DIR);
    savelaunch::Boot(28);
    Canvas::SetScreenSize({kWidth, kHeight});
    SceneManager::LoadScene("Main");
    Engine::StepFrames(100, 0.02);
    const bool afresh = state.range(0) != 0;
    size_t quads = 0, batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::StepFrames(1, 0.02);
        state.ResumeTiming();
        RenderFrame frame;
        CanvasBatcher::Build(frame, !afresh);
        quads = frame.ui.size();
        batches = frame.uiBatches.size();
        benchmark::DoNotOptimize(frame.ui.data());
    }
    state.counters["ui_quads"] = static_cast<double>(quads);
    state.counters["ui_batches"] = static_cast<double>(batches);
    state.counters["canvases_changed"] = static_cast<double>(afresh ? 0 : CanvasBatcher::RedrawnCanvases());
    state.counters["graphics_redrawn"] = static_cast<double>(afresh ? 0 : CanvasBatcher::RedrawnGraphics());
    savelaunch::Quit();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UiBatchesBusyStage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
