/*
 * Takes one canvas through a chain of changes to the screen, its scaler and its parents, and
 * checks its size and scale factor one frame after each change. The steps build on one another, so
 * a step inserted, removed or moved alters what the later ones should expect.
 */
#include "engine/ui/Canvas.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class CanvasTest : public testsupport::EngineFixture {};

// A screen canvas keeps what it last worked out from its screen, its scaler and its place in the tree; each of them
// changed between two frames shows in the canvas's size at the next one.
TEST_F(CanvasTest, ScreenScalerAndPlaceShowAtTheNextFrame) {
    Screen::SetSize(1280, 720);
    GameObject &root = GameObject::Create("UICanvas");
    root.AddComponent<RectTransform>();
    Canvas &canvas = root.AddComponent<Canvas>();
    GameObject &outer = GameObject::Create("Outer");
    outer.AddComponent<RectTransform>();
    Canvas *outerCanvas = &outer.AddComponent<Canvas>();
    // The steps capture this pointer and outerCanvas by reference, so a component created in one
    // step is the one that later steps change or destroy.
    CanvasScaler *scaler = nullptr;
    struct Step {
        const char *what;
        std::function<void()> change;
        Vector2 size;
        float factor;
    };
    const Step steps[] = {
        {"first frame", [] {}, {1280, 720}, 1},
        {"screen resized", [] { Screen::SetSize(1920, 1080); }, {1920, 1080}, 1},
        {"scaler added",
         [&] {
             scaler = &root.AddComponent<CanvasScaler>();
             scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
             // The factor is screen over reference, 1920 / 960 = 2, and the canvas size is the
             // screen divided by the factor, 960 by 540.
             scaler->referenceResolution = {960, 540};
         },
         {960, 540},
         2},
        {"reference changed",
         [&] {
             scaler->referenceResolution = {1920, 1080};
         },
         {1920, 1080},
         1},
        {"matches the height",
         [&] {
             scaler->referenceResolution = {1920, 540};
             // With 1 the height alone decides: 1080 / 540 = 2, whereas the width would give 1920
             // / 1920 = 1.
             scaler->matchWidthOrHeight = 1;
         },
         {960, 540},
         2},
        {"screen resized under the scaler", [] { Screen::SetSize(1080, 1080); }, {540, 540}, 2},
        {"constant size", [&] { scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize; }, {1080, 1080}, 1},
        {"constant factor", [&] { scaler->scaleFactor = 4; }, {270, 270}, 4},
        {"scaler destroyed", [&] { Object::DestroyImmediate(scaler); }, {1080, 1080}, 1},
        // A canvas below another is laid out by that one's tree, not sized to the screen.
        {"moved under another canvas",
         [&] {
             // The screen changes in the same step, so the unchanged 1080 by 1080 shows that a
             // nested canvas ignores it.
             root.transform().SetParent(&outer.transform(), false);
             Screen::SetSize(1000, 500);
         },
         {1080, 1080},
         1},
        {"the other canvas destroyed", [&] { Object::DestroyImmediate(outerCanvas); }, {1000, 500}, 1},
        {"a canvas added above", [&] { outerCanvas = &outer.AddComponent<Canvas>(); }, {1000, 500}, 1},
        {"screen resized below it", [] { Screen::SetSize(800, 600); }, {1000, 500}, 1},
        {"moved out again", [&] { root.transform().SetParent(nullptr, false); }, {800, 600}, 1},
    };
    for (const Step &step : steps) {
        step.change();
        // The new size is worked out during a frame, so one has to run between the change and the
        // checks.
        Engine::StepFrame(0.02);
        EXPECT_EQ(canvas.rectTransform().sizeDelta(), step.size) << step.what;
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), step.factor) << step.what;
    }
}

} // namespace
} // namespace engine
