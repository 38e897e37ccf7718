// A view into the scene: projection, what it clears, which layers it sees and where it draws.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/CameraMath.h"
#include "engine/math/MathTypes.h"

namespace engine {

class RenderTexture;

/// What a camera clears before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// Draws the renderers of the layers in its culling mask, from its transform, into the screen or a render texture.
/// Cameras draw in order of depth (lower first); interface canvases are drawn over the screen after all of them.
class Camera : public Behaviour {
  public:
    ~Camera() override;

    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// Clear colour (the sky colour too: there is no sky box).
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    /// Draw order among cameras (lower first).
    float depth = 0.0f;
    /// Bit mask of the layers drawn (all by default).
    int cullingMask = -1;
    /// The part of the target drawn into, in fractions of its size ((0, 0) lower left).
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// When set, the camera draws into this texture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    /// Width over height; zero or less means the pixel rect's.
    float aspect = 0.0f;

    /// The first enabled camera tagged "MainCamera", or null.
    static Camera *main();
    /// The camera whose part of the frame is being gathered right now, else null.
    static Camera *current();
    /// Every enabled camera of an active object, in draw order.
    static std::vector<Camera *> allCameras();
    /// Number of those cameras.
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    /// Pixels of the target (screen or texture) covered by the camera, origin lower left.
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    /// Size of the whole target in pixels.
    Vector2 TargetSize() const;

    /// Projection inputs for this frame.
    CameraView View() const;
    Matrix4x4 worldToCameraMatrix() const { return View().ViewMatrix(); }
    Matrix4x4 projectionMatrix() const { return View().ProjectionMatrix(); }

    Vector3 WorldToScreenPoint(const Vector3 &p) const { return View().WorldToScreenPoint(p); }
    Vector3 WorldToViewportPoint(const Vector3 &p) const { return View().WorldToViewportPoint(p); }
    Vector3 ScreenToWorldPoint(const Vector3 &p) const { return View().ScreenToWorldPoint(p); }
    Vector3 ViewportToWorldPoint(const Vector3 &p) const { return View().ViewportToWorldPoint(p); }
    Vector3 ScreenToViewportPoint(const Vector3 &p) const { return View().ScreenToViewportPoint(p); }
    Vector3 ViewportToScreenPoint(const Vector3 &p) const { return View().ViewportToScreenPoint(p); }
    Ray ScreenPointToRay(const Vector3 &p) const { return View().ScreenPointToRay(p); }
    Ray ViewportPointToRay(const Vector3 &p) const { return View().ViewportPointToRay(p); }

    void OnEnable() override;
    void OnDisable() override;

    template <class F> void Fields(F &f) {
        f("fieldOfView", fieldOfView);
        f("nearClipPlane", nearClipPlane);
        f("farClipPlane", farClipPlane);
        f("orthographic", orthographic);
        f("orthographicSize", orthographicSize);
        f("clearFlags", clearFlags);
        f("backgroundColor", backgroundColor);
        f("depth", depth);
        f("cullingMask", cullingMask);
        f("rect", rect);
        f("targetTexture", targetTexture);
    }

  private:
    friend class FrameBuilder;
    static void SetCurrent(Camera *camera);
    bool listed_ = false;
    uint64_t order_ = 0;
};

} // namespace engine
