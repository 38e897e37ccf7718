// Camera projection in our frame: a camera at a pose looking along its +z, screen pixels from the bottom left.
#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

/// What a camera's projection depends on; camera components fill it from their transform and settings.
struct CameraView {
    /// World position of the camera.
    Vector3 position{0.0f};
    /// World rotation: the camera looks along rotation * +z with rotation * +y up.
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    /// The camera's part of the screen in pixels, origin bottom left.
    Rect pixelRect{0.0f, 0.0f, 1920.0f, 1080.0f};
    /// Width over height; zero or less means pixelRect's.
    float aspect = 0.0f;

    /// The aspect actually used.
    float Aspect() const;
    /// World to camera space (camera space: x right, y up, +z forward, left-handed).
    Matrix4x4 ViewMatrix() const;
    /// Camera space to clip space; normalised depth runs from -1 at the near plane to +1 at the far plane.
    Matrix4x4 ProjectionMatrix() const;

    /// A world point to pixels; z is the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(const Vector3 &world) const;
    /// A world point to viewport coordinates ((0,0) bottom left, (1,1) top right); z as above.
    Vector3 WorldToViewportPoint(const Vector3 &world) const;
    /// Pixels (z = distance along forward) to a world point.
    Vector3 ScreenToWorldPoint(const Vector3 &screen) const;
    /// Viewport coordinates (z = distance along forward) to a world point.
    Vector3 ViewportToWorldPoint(const Vector3 &viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3 &screen) const;
    Vector3 ViewportToScreenPoint(const Vector3 &viewport) const;
    /// The ray from the near plane through a pixel (z ignored).
    Ray ScreenPointToRay(const Vector3 &screen) const;
    Ray ScreenPointToRay(const Vector2 &screen) const { return ScreenPointToRay(Vector3(screen, 0.0f)); }
    /// The ray from the near plane through a viewport point (z ignored).
    Ray ViewportPointToRay(const Vector3 &viewport) const;
};

} // namespace engine
