#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/render/CanvasBatcher.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

uint64_t g_frameNumber = 0;

/// The six planes of a view-projection matrix, each as (normal, distance) with the inside positive.
std::array<Vector4, 6> FrustumPlanes(const Matrix4x4 &viewProj) {
    Matrix4x4 m = glm::transpose(viewProj);
    std::array<Vector4, 6> planes{m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (Vector4 &p : planes) {
        float len = glm::length(Vector3(p));
        if (len > 0.0f)
            p /= len;
    }
    return planes;
}

bool BoxInFrustum(const std::array<Vector4, 6> &planes, const MeshBounds &b) {
    for (const Vector4 &p : planes) {
        Vector3 n(p);
        float reach = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w + reach < 0.0f)
            return false;
    }
    return true;
}

LightingState Lighting() {
    LightingState s;
    if (Light *light = Light::MainDirectional()) {
        s.direction = light->transform().forward();
        s.color = light->color * light->intensity;
        s.color.a = 1.0f;
    }
    s.ambient = RenderSettings::ambientLight;
    s.fog = RenderSettings::fog;
    s.fogColor = RenderSettings::fogColor;
    s.fogParams = {static_cast<float>(RenderSettings::fogMode), RenderSettings::fogDensity,
                   RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};
    return s;
}

} // namespace

uint64_t FrameBuilder::FrameNumber() { return g_frameNumber; }

void FrameBuilder::BuildPass(Camera &camera, CameraPass &pass, uint64_t frame) {
    pass.cameraName = camera.name();
    pass.view = camera.View();
    pass.viewMatrix = pass.view.ViewMatrix();
    pass.projection = pass.view.ProjectionMatrix();
    pass.clearFlags = camera.clearFlags;
    pass.background = camera.backgroundColor;
    pass.target = camera.targetTexture;
    pass.viewport = pass.view.pixelRect;
    pass.lighting = Lighting();

    auto planes = FrustumPlanes(pass.projection * pass.viewMatrix);
    Vector3 eye = pass.view.position;
    Vector3 forward = pass.view.rotation * Vector3(0.0f, 0.0f, 1.0f);
    for (Renderer *r : Renderer::Enabled()) {
        if (!r->isActiveAndEnabled())
            continue;
        int layer = r->gameObject().layer();
        if ((camera.cullingMask & (1 << layer)) == 0)
            continue;
        auto mesh = r->DrawnMesh();
        if (!mesh || mesh->vertices().empty())
            continue;
        MeshBounds bounds = r->bounds();
        if (!BoxInFrustum(planes, bounds))
            continue;
        r->visibleFrame_ = frame;
        const Matrix4x4 &model = r->transform().localToWorldMatrix();
        float depth = glm::dot(bounds.center - eye, forward);
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (mesh->GetTriangles(s).empty())
                continue;
            const Material *material = nullptr;
            if (!r->sharedMaterials.empty()) {
                size_t index = std::min(static_cast<size_t>(s), r->sharedMaterials.size() - 1);
                material = r->sharedMaterials[index].get();
            }
            if (!material)
                continue; // no material: nothing to draw with
            DrawItem item{mesh.get(), s,
                          material,   model,
                          depth,      material->renderQueue(),
                          r->name(),  r->gameObject().GetInstanceID()};
            (material->IsTransparent() ? pass.transparent : pass.opaque).push_back(std::move(item));
        }
    }
    std::stable_sort(pass.opaque.begin(), pass.opaque.end(), [](const DrawItem &a, const DrawItem &b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        return a.depth < b.depth;
    });
    std::stable_sort(pass.transparent.begin(), pass.transparent.end(), [](const DrawItem &a, const DrawItem &b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        return a.depth > b.depth;
    });

    pass.lines = LineDrawing::Lines();
    for (ImageEffect *effect : camera.GetComponents<ImageEffect>()) {
        if (effect->isActiveAndEnabled())
            pass.effects.push_back(effect->Pass());
    }
}

RenderFrame FrameBuilder::Build(int width, int height) {
    RenderFrame frame;
    frame.width = width;
    frame.height = height;
    uint64_t number = ++g_frameNumber;
    for (Camera *camera : Camera::allCameras()) {
        if (!camera->isActiveAndEnabled())
            continue;
        CameraPass pass;
        Camera::SetCurrent(camera);
        BuildPass(*camera, pass, number);
        Camera::SetCurrent(nullptr);
        if (pass.viewport.width < 1.0f || pass.viewport.height < 1.0f)
            continue;
        frame.cameras.push_back(std::move(pass));
    }
    CanvasBatcher::Build(frame);
    return frame;
}

} // namespace engine
