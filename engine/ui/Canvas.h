// The root of an interface tree: sizes its rect to the screen and orders canvases for drawing and hits.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {

class CanvasScaler;
class RectTransform;

/// Lays out its object's tree in screen pixels: the root rect covers the screen divided by the scale factor.
/// Interface world space is screen space: (0, 0) is the lower-left screen corner.
class Canvas : public Behaviour {
  public:
    /// Where the canvas is drawn; overlay and camera canvases both cover the screen.
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Higher orders draw, and take hits, above lower ones.
    int sortingOrder = 0;
    /// Distance of a camera canvas from its camera (kept for the renderer).
    float planeDistance = 100.0f;

    /// The scale factor in effect (from a CanvasScaler on the object, else 1).
    float scaleFactor() const { return scaleFactor_; }
    /// The canvas's own rect transform (added when missing).
    RectTransform &rectTransform();
    /// Sizes the root rect to the current screen and runs the layout groups below; runs late in each frame (after the
    /// game's updates moved things), and whenever the screen changes.
    void Refresh();

    /// The screen size every canvas covers: engine::Screen's (a window or a test sets it; 1280 x 720 until then).
    static Vector2 ScreenSize();
    static void SetScreenSize(const Vector2 &size);
    /// Every active canvas, bottom first (sorting order, then creation order).
    static std::vector<Canvas *> ActiveCanvases();
    /// Refreshes every active canvas.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void LateUpdate() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("renderMode", renderMode);
        f("sortingOrder", sortingOrder);
        f("planeDistance", planeDistance);
    }

  private:
    // The canvas this one sits below and the scaler on its object, as last looked up: they hold while no parent link
    // changed, no canvas or scaler was attached or freed anywhere and neither found one was destroyed.
    struct Links {
        uint64_t parents = ~uint64_t{0};
        uint64_t canvases = ~uint64_t{0};
        uint64_t scalers = ~uint64_t{0};
        bool hadAbove = false;
        bool hadScaler = false;
        // The canvas above, if any; one destroyed but not yet freed no longer counts.
        Ref<Canvas> above;
        Ref<CanvasScaler> scaler;
    };
    // What the scale factor was last worked out from.
    struct ScaleInputs {
        bool known = false;
        bool scaled = false;
        Vector2 screen{0.0f};
        int mode = 0;
        float factor = 0.0f;
        Vector2 reference{0.0f};
        float match = 0.0f;
        bool operator==(const ScaleInputs &) const = default;
    };
    const Links &LinksNow();

    float scaleFactor_ = 1.0f;
    Links links_;
    ScaleInputs scaledFrom_;
};

} // namespace engine
