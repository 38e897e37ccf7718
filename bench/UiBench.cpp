// Interface cost per frame: laying out a 500-element canvas and hit testing it.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace engine;

constexpr int kRows = 50;
constexpr int kItemsPerRow = 9; // with its row, 10 elements a row: 500 in all

// A scaled canvas of rows stretched across the screen, each holding anchored items.
Canvas &BuildCanvas() {
    Engine::Reset();
    Canvas::SetScreenSize({1280, 720});
    GameObject &root = GameObject::Create("UICanvas");
    root.AddComponent<RectTransform>();
    auto &scaler = root.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = 0.5f;
    auto &canvas = root.AddComponent<Canvas>();
    for (int r = 0; r < kRows; ++r) {
        GameObject &row = GameObject::Create("Row", &root.transform());
        auto &rowRect = row.AddComponent<RectTransform>();
        rowRect.SetAnchorMin({0, 1.0f - (r + 1) / float(kRows)});
        rowRect.SetAnchorMax({1, 1.0f - r / float(kRows)});
        rowRect.SetSizeDelta({-20, -2});
        row.AddComponent<Graphic>();
        for (int i = 0; i < kItemsPerRow; ++i) {
            GameObject &item = GameObject::Create("Item", &row.transform());
            auto &rect = item.AddComponent<RectTransform>();
            rect.SetAnchorMin({(i + 0.1f) / kItemsPerRow, 0});
            rect.SetAnchorMax({(i + 0.9f) / kItemsPerRow, 1});
            rect.SetSizeDelta({0, -4});
            item.AddComponent<Graphic>();
        }
    }
    canvas.Refresh();
    return canvas;
}

void BM_CanvasLayout(benchmark::State &state) {
    Canvas &canvas = BuildCanvas();
    const std::vector<Graphic *> graphics = canvas.GetComponentsInChildren<Graphic>();
    bool wide = false;
    for (auto _ : state) {
        // A new screen size re-anchors the whole tree; then every element's corners are read, as drawing does.
        wide = !wide;
        Canvas::SetScreenSize(wide ? Vector2(2400, 1080) : Vector2(1280, 720));
        float sum = 0;
        for (Graphic *graphic : graphics)
            sum += graphic->rectTransform().GetWorldCorners()[2].x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(graphics.size()));
    Engine::Reset();
}
BENCHMARK(BM_CanvasLayout);

void BM_CanvasSteadyFrame(benchmark::State &state) {
    // Nothing moved: the canvas still sizes itself and runs its layout pass, as it does every frame.
    Canvas &canvas = BuildCanvas();
    for (auto _ : state)
        canvas.Refresh();
    Engine::Reset();
}
BENCHMARK(BM_CanvasSteadyFrame);

void BM_CanvasHitTest(benchmark::State &state) {
    BuildCanvas();
    int i = 0;
    for (auto _ : state) {
        const Vector2 point(static_cast<float>((i * 97) % 1280), static_cast<float>((i * 53) % 720));
        ++i;
        benchmark::DoNotOptimize(EventSystem::RaycastAll(point));
    }
    Engine::Reset();
}
BENCHMARK(BM_CanvasHitTest);

void BM_ListViewDragFrame(benchmark::State &state) {
    // The stage chooser's list of two billion levels dragged a little every frame: entries leave and enter the view
    // and come back out of the pools.
    Engine::Reset();
    RegisterUiTypes();
    Canvas::SetScreenSize({720, 1280});
    GameObject &root = GameObject::Create("UICanvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().Refresh();
    GameObject &viewport = GameObject::Create("listView2", &root.transform());
    viewport.AddComponent<RectTransform>().SetSizeDelta({600, 1000});
    viewport.AddComponent<Image>();
    auto &list = viewport.AddComponent<ListView>();
    GameObject &cell = GameObject::Create("level", &viewport.transform());
    cell.AddComponent<RectTransform>().SetSizeDelta({600, 150});
    cell.AddComponent<Image>();
    list.itemTemplates.push_back({"", cell});
    list.Init(2'147'483'640, [](ListView &view, int64_t) { return view.NewItem("level"); });
    list.MoveToItemIndex(1'000'000'000);
    PointerEventData drag;
    list.OnBeginDrag(drag);
    drag.delta = {0, 37};
    for (auto _ : state) {
        list.OnDrag(drag);
        list.UpdateSnapData();
        benchmark::DoNotOptimize(list.nearestItemIndex());
    }
    Engine::Reset();
}
BENCHMARK(BM_ListViewDragFrame);

} // namespace
