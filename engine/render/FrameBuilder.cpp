#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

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

/// The material a renderer draws a non-empty submesh with (the last one repeats), or null: nothing to draw.
const Material *SubmeshMaterial(const Renderer &r, const Mesh &mesh, int submesh) {
    if (mesh.GetTriangles(submesh).empty() || r.sharedMaterials.empty())
        return nullptr;
    size_t index = std::min(static_cast<size_t>(submesh), r.sharedMaterials.size() - 1);
    return r.sharedMaterials[index].get();
}

DrawItem MakeItem(const Renderer &r, const Mesh &mesh, int submesh, const Material &material, const Matrix4x4 &model,
                  float depth, const MeshBounds &bounds, const std::shared_ptr<const std::vector<Matrix4x4>> &bones) {
    return {&mesh,
            submesh,
            &material,
            model,
            depth,
            bounds,
            material.renderQueue(),
            r.name(),
            r.gameObject().GetInstanceID(),
            r.receiveShadows,
            bones};
}

/// The bone palette of a skinned renderer, made once for all its submeshes; null for a rigid one.
std::shared_ptr<const std::vector<Matrix4x4>> Palette(const Renderer &r) {
    auto *skinned = dynamic_cast<const SkinnedMeshRenderer *>(&r);
    if (!skinned || !skinned->IsSkinned())
        return nullptr;
    return std::make_shared<const std::vector<Matrix4x4>>(skinned->BonePalette());
}

/// Gathers the billboards of the sources the camera sees, sorts them back to front (the order keeps blending
/// right across sources) and cuts the sorted list into runs of one texture and blend.
void BuildBillboards(const Camera &camera, CameraPass &pass, const std::array<Vector4, 6> &planes) {
    Vector3 eye = pass.view.position;
    Vector3 forward = pass.view.rotation * Vector3(0.0f, 0.0f, 1.0f);
    for (BillboardSource *source : BillboardSource::All()) {
        const GameObject &go = source->BillboardObject();
        if (!go.activeInHierarchy() || (camera.cullingMask & (1 << go.layer())) == 0)
            continue;
        size_t before = pass.billboards.size();
        source->CollectBillboards(pass.view, pass.billboards);
        // Keep only what lies in front of the camera and inside its view.
        auto kept = std::remove_if(
            pass.billboards.begin() + static_cast<std::ptrdiff_t>(before), pass.billboards.end(), [&](Billboard &b) {
                if (!b.texture || !(b.size > 0.0f) || !std::isfinite(b.size) || b.color.a <= 0.0f)
                    return true;
                b.depth = glm::dot(b.center - eye, forward);
                MeshBounds box{b.center, Vector3(b.size * 0.71f)};
                return b.depth <= 0.0f || !BoxInFrustum(planes, box);
            });
        pass.billboards.erase(kept, pass.billboards.end());
    }
    std::stable_sort(pass.billboards.begin(), pass.billboards.end(),
                     [](const Billboard &a, const Billboard &b) { return a.depth > b.depth; });
    for (size_t i = 0; i < pass.billboards.size(); ++i) {
        const Billboard &b = pass.billboards[i];
        if (!pass.billboardBatches.empty()) {
            const Billboard &head = pass.billboards[pass.billboardBatches.back().first];
            if (head.texture == b.texture && head.blend == b.blend) {
                ++pass.billboardBatches.back().count;
                continue;
            }
        }
        pass.billboardBatches.push_back({i, 1});
    }
}

/// Receivers are pushed out along their normal by the light's normal bias times this many texels of the map (at
/// grazing light; less where the light falls straight on).
constexpr float kNormalBiasTexels = 3.0f;

/// Only opaque lit surfaces take part in shadows; unlit ones (sky, effects, sprites) neither cast nor receive.
bool CastsWith(const Material &m) {
    return m.shader() && m.shader()->description().model == ShadingModel::Lit && !m.IsTransparent();
}

/// The camera the shadow box follows: the main camera, else the first enabled one drawing to the screen.
Camera *ShadowCamera() {
    if (Camera *main = Camera::main(); main && main->isActiveAndEnabled())
        return main;
    for (Camera *c : Camera::allCameras()) {
        if (c->isActiveAndEnabled() && !c->targetTexture)
            return c;
    }
    return nullptr;
}

/// Orders opaque items by state: the submeshes drawn with one mesh and one material (and the same shadow setting) go
/// next to each other, so the back end draws each such group with one program, texture and vertex array, and rigid
/// copies in one call. Groups come in the order of their nearest item, front to back inside a group; the depth
/// buffer keeps the picture the same in any order except where two surfaces lie at exactly the same depth, and there
/// the object id and submesh decide, so the order never depends on where anything lies in memory.
void SortOpaque(std::vector<DrawItem> &items) {
    // Positions front to back first (sorting indices moves no item), then each group's items in that order into the
    // group's run, the runs in the order their groups first appear: items move once.
    std::vector<uint32_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t ia, uint32_t ib) {
        const DrawItem &a = items[ia], &b = items[ib];
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.objectId != b.objectId)
            return a.objectId < b.objectId;
        return a.submesh < b.submesh;
    });
    auto sameGroup = [](const DrawItem &a, const DrawItem &b) {
        return a.queue == b.queue && a.mesh == b.mesh && a.submesh == b.submesh && a.material == b.material &&
               a.receiveShadows == b.receiveShadows;
    };
    std::vector<uint32_t> heads; // per group: its nearest item
    std::vector<uint32_t> groupOf(items.size());
    std::vector<uint32_t> sizes; // per group: its number of items
    for (uint32_t at : order) {
        size_t g = 0;
        while (g < heads.size() && !sameGroup(items[heads[g]], items[at]))
            ++g;
        if (g == heads.size()) {
            heads.push_back(at);
            sizes.push_back(0);
        }
        groupOf[at] = static_cast<uint32_t>(g);
        ++sizes[g];
    }
    std::vector<uint32_t> next(heads.size()); // per group: where its next item goes
    for (size_t g = 1; g < next.size(); ++g)
        next[g] = next[g - 1] + sizes[g - 1];
    std::vector<uint32_t> placed(items.size());
    for (uint32_t at : order)
        placed[next[groupOf[at]]++] = at;
    std::vector<DrawItem> sorted;
    sorted.reserve(items.size());
    for (uint32_t at : placed)
        sorted.push_back(std::move(items[at]));
    items = std::move(sorted);
}

} // namespace

void FrameBuilder::BuildShadow(ShadowPass &shadow) {
    Light *light = Light::MainDirectional();
    if (!light || light->shadows == LightShadows::None || light->shadowStrength <= 0.0f)
        return;
    Camera *camera = ShadowCamera();
    if (!camera)
        return;
    CameraView view = camera->View();
    float nearD = view.nearClipPlane;
    float farD = std::min(view.farClipPlane, RenderSettings::shadowDistance);
    if (!(farD > nearD))
        return;

    // A sphere around the camera's view out to the shadow distance: its size does not change as the camera turns,
    // so with the box moved in whole texels shadow edges stay still instead of crawling.
    std::array<Vector3, 8> corners;
    Vector3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        Vector3 v(static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), (i & 4) ? farD : nearD);
        corners[static_cast<size_t>(i)] = view.ViewportToWorldPoint(v);
        centre += corners[static_cast<size_t>(i)] / 8.0f;
    }
    float radius = 0.0f;
    for (const Vector3 &c : corners)
        radius = std::max(radius, glm::length(c - centre));
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return;

    int resolution = std::clamp(RenderSettings::shadowResolution, 16, 4096);
    Matrix4x4 lightView = glm::mat4_cast(glm::inverse(light->transform().rotation()));
    glm::mat3 toLight(lightView);
    glm::mat3 reach = glm::mat3(glm::abs(toLight[0]), glm::abs(toLight[1]), glm::abs(toLight[2]));
    float texel = 2.0f * radius / static_cast<float>(resolution);
    Vector3 box = toLight * centre;
    box.x = std::floor(box.x / texel) * texel;
    box.y = std::floor(box.y / texel) * texel;
    float farZ = box.z + radius;
    float nearZ = box.z - radius;

    for (Renderer *r : Renderer::Enabled()) {
        if (!r->castShadows || !r->isActiveAndEnabled())
            continue;
        if ((camera->cullingMask & (1 << r->gameObject().layer())) == 0)
            continue;
        auto mesh = r->DrawnMesh();
        if (!mesh || mesh->vertices().empty())
            continue;
        MeshBounds bounds = r->bounds();
        Vector3 c = toLight * bounds.center;
        Vector3 e = reach * bounds.extents;
        // Whatever lies between the light and the box can shadow it; what lies beside or beyond it cannot.
        if (c.x + e.x < box.x - radius || c.x - e.x > box.x + radius || c.y + e.y < box.y - radius ||
            c.y - e.y > box.y + radius || c.z - e.z > farZ)
            continue;
        const Matrix4x4 &model = r->transform().localToWorldMatrix();
        size_t before = shadow.casters.size();
        auto bones = Palette(*r);
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const Material *material = SubmeshMaterial(*r, *mesh, s);
            if (material && CastsWith(*material))
                shadow.casters.push_back(MakeItem(*r, *mesh, s, *material, model, c.z, bounds, bones));
        }
        if (shadow.casters.size() > before)
            nearZ = std::min(nearZ, c.z - e.z);
    }
    if (shadow.casters.empty())
        return;
    nearZ -= texel; // keep the nearest caster's faces off the near plane

    shadow.active = true;
    shadow.soft = light->shadows == LightShadows::Soft;
    shadow.viewMatrix = lightView;
    shadow.projection = glm::orthoLH_NO(box.x - radius, box.x + radius, box.y - radius, box.y + radius, nearZ, farZ);
    shadow.resolution = resolution;
    shadow.strength = std::min(light->shadowStrength, 1.0f);
    shadow.depthBias = std::max(light->shadowBias, 0.0f) / (farZ - nearZ);
    shadow.normalOffset = std::max(light->shadowNormalBias, 0.0f) * kNormalBiasTexels * texel;
    shadow.distance = farD;
}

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
        auto bones = Palette(*r);
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const Material *material = SubmeshMaterial(*r, *mesh, s);
            if (!material)
                continue;
            DrawItem item = MakeItem(*r, *mesh, s, *material, model, depth, bounds, bones);
            (material->IsTransparent() ? pass.transparent : pass.opaque).push_back(std::move(item));
        }
    }
    SortOpaque(pass.opaque);
    std::stable_sort(pass.transparent.begin(), pass.transparent.end(), [](const DrawItem &a, const DrawItem &b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        return a.depth > b.depth;
    });

    BuildBillboards(camera, pass, planes);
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
    if (!frame.cameras.empty())
        BuildShadow(frame.shadow);
    CanvasBatcher::Build(frame);
    return frame;
}

} // namespace engine
