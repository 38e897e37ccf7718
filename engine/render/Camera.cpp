/*
 * Keeps enabled cameras listed for drawing and gathers one camera's settings into the CameraView
 * that its projections use. OnEnable and OnDisable maintain the list, and allCameras sorts a copy
 * on every call, so a changed depth counts at once. The listed pointers are not owned, so the
 * destructor withdraws the camera from the list and from `g_currentCamera`.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/EnabledList.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
using Cameras = EnabledList<Camera>;
uint64_t g_nextOrder = 1;
Camera *g_currentCamera = nullptr;
} // namespace

void Camera::SetCurrent(Camera *camera) { g_currentCamera = camera; }

Camera::~Camera() {
    Cameras::Remove(this, listed_);
    if (g_currentCamera == this)
        g_currentCamera = nullptr;
}

void Camera::OnEnable() {
    // A camera gets a new number each time it is listed again, so re-enabling moves it behind
    // others of equal depth.
    if (!listed_)
        order_ = g_nextOrder++;
    Cameras::Add(this, listed_);
}

void Camera::OnDisable() { Cameras::Remove(this, listed_); }

Camera *Camera::main() {
    // The list is in draw order, so of several tagged cameras the one with the lowest depth wins.
    for (Camera *c : allCameras()) {
        if (c->CompareTag("MainCamera"))
            return c;
    }
    return nullptr;
}

Camera *Camera::current() { return g_currentCamera; }

std::vector<Camera *> Camera::allCameras() {
    std::vector<Camera *> cameras = Cameras::Items();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera *a, const Camera *b) {
        if (a->depth != b->depth)
            return a->depth < b->depth;
        return a->order_ < b->order_;
    });
    return cameras;
}

Vector2 Camera::TargetSize() const {
    if (targetTexture)
        return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect Camera::pixelRect() const {
    Vector2 size = TargetSize();
    // The viewport is clipped to the target, as fractions.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Edges are clamped, not the width: x = -0.25 with width 0.5 gives the span 0 to 0.25, which
    // is 480 of 1920 pixels.
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * size.x, y0 * size.y, std::max(x1 - x0, 0.0f) * size.x, std::max(y1 - y0, 0.0f) * size.y};
}

CameraView Camera::View() const {
    CameraView v;
    const Transform &t = transform();
    v.position = t.position();
    v.rotation = t.rotation();
    v.fieldOfView = fieldOfView;
    v.nearClipPlane = nearClipPlane;
    v.farClipPlane = farClipPlane;
    v.orthographic = orthographic;
    v.orthographicSize = orthographicSize;
    v.pixelRect = pixelRect();
    v.aspect = aspect;
    return v;
}

} // namespace engine
