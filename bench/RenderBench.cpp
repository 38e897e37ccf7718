// Frame cost of the renderer: 300 meshes under a full interface canvas, built headless and drawn with OpenGL ES
// (Mesa's software GL when no GPU is present), without and with the sun's soft shadows (argument 0 or 2).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderDevice.h"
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

void BM_GlFrame300MeshesFullCanvas(benchmark::State &state) {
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
    BuildScene(static_cast<LightShadows>(state.range(0)));
    Screen::SetSize(kWidth, kHeight);
    auto device = std::make_unique<GlRenderDevice>();
    if (!device->IsReady()) {
        state.SkipWithError("the GL programs did not compile");
        return;
    }
    GlRenderDevice *gl = device.get();
    RenderSystem::Install(std::move(device));
    RenderSystem::RenderNow(); // uploads happen once, outside the timing
    glFinish();
    for (auto _ : state) {
        RenderSystem::RenderNow();
        glFinish();
    }
    state.counters["draw_calls"] = gl->DrawCalls();
    RenderSystem::Uninstall();
    Engine::Reset();
}
BENCHMARK(BM_GlFrame300MeshesFullCanvas)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
