/*
 * Converts points between world, viewport and pixel space for one camera pose, and turns viewport
 * points into rays. Projection uses the two matrices, while the way back is worked out from the
 * field of view or orthographic size, so no projection matrix is inverted. Pixel versions go
 * through viewport space. Nothing is cached: each call reads the current fields.
 */
#include "engine/math/CameraMath.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Mathf.h"

namespace engine {

float CameraView::Aspect() const {
    if (aspect > 0.0f)
        return aspect;
    return pixelRect.height > 0.0f ? pixelRect.width / pixelRect.height : 1.0f;
}

Matrix4x4 CameraView::ViewMatrix() const {
    // The rightmost factor acts first: rotate, then move. The inverse of this pose takes world
    // points into camera space.
    Matrix4x4 world = glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

Matrix4x4 CameraView::ProjectionMatrix() const {
    float a = Aspect();
    if (orthographic) {
        float h = orthographicSize;
        return glm::orthoLH_NO(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, a, nearClipPlane, farClipPlane);
}

Vector3 CameraView::WorldToViewportPoint(const Vector3 &world) const {
    Vector4 eye = ViewMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix() * eye;
    // A point on the camera plane has no projection; keep it finite.
    float w = std::fabs(clip.w) > 1e-20f ? clip.w : 1e-20f;
    // z is the camera-space distance, not clip depth, so ViewportToWorldPoint can undo this.
    // Behind a perspective camera w is negative and x and y come out mirrored; check z > 0 first.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, eye.z};
}

Vector3 CameraView::WorldToScreenPoint(const Vector3 &world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 CameraView::ViewportToWorldPoint(const Vector3 &viewport) const {
    float ndcX = viewport.x * 2.0f - 1.0f;
    float ndcY = viewport.y * 2.0f - 1.0f;
    float depth = viewport.z;
    Vector3 eye;
    if (orthographic) {
        eye = {ndcX * orthographicSize * Aspect(), ndcY * orthographicSize, depth};
    } else {
        // The view widens with depth: at 60 degrees and depth 10, tan(30) * 10 gives about 5.77
        // units from centre to top edge.
        float halfHeight = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * depth;
        eye = {ndcX * halfHeight * Aspect(), ndcY * halfHeight, depth};
    }
    return position + rotation * eye;
}

Vector3 CameraView::ScreenToWorldPoint(const Vector3 &screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 CameraView::ScreenToViewportPoint(const Vector3 &screen) const {
    float w = pixelRect.width > 0.0f ? pixelRect.width : 1.0f;
    float h = pixelRect.height > 0.0f ? pixelRect.height : 1.0f;
    return {(screen.x - pixelRect.x) / w, (screen.y - pixelRect.y) / h, screen.z};
}

Vector3 CameraView::ViewportToScreenPoint(const Vector3 &viewport) const {
    return {pixelRect.x + viewport.x * pixelRect.width, pixelRect.y + viewport.y * pixelRect.height, viewport.z};
}

Ray CameraView::ViewportPointToRay(const Vector3 &viewport) const {
    Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic)
        return Ray(nearPoint, rotation * Vector3(0.0f, 0.0f, 1.0f));
    // A second point one unit deeper gives the slanted direction; Ray normalises the difference.
    Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray CameraView::ScreenPointToRay(const Vector3 &screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

} // namespace engine
