// Small scenes for the renderer's tests: a camera, coloured primitives and interface boxes.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::test {

/// Set for the run of the GL and window cases that XvfbRender starts under xvfb-run (their GL driver keeps memory
/// the leak checker would count); without it those cases are skipped.
inline constexpr const char *kGlRunVariable = "WILDSHOT_GL_PIXEL_RUN";

/// A camera at `position` looking along +z, clearing to `background`.
inline Camera &MakeCamera(const char *name, const Vector3 &position = Vector3(0.0f), float depth = 0.0f,
                          const Color &background = Color::blue) {
    GameObject &go = GameObject::Create(name);
    go.transform().SetPosition(position);
    auto &camera = go.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = background;
    camera.depth = depth;
    return camera;
}

/// An unlit material of one colour (opaque, or transparent when `transparent`).
inline std::shared_ptr<Material> ColorMaterial(const Color &color, bool transparent = false) {
    auto m = std::make_shared<Material>(Shader::Find(transparent ? "Unlit/Transparent" : "Unlit/Color"));
    m->SetColor(color);
    return m;
}

/// A white material of the default lit shader.
inline std::shared_ptr<Material> LitMaterial() {
    auto m = std::make_shared<Material>(Shader::DefaultLit());
    m->SetColor(Color::white);
    return m;
}

/// A primitive object with a material.
inline MeshRenderer &MakeShape(const char *name, PrimitiveType type, const Vector3 &position,
                               std::shared_ptr<Material> material, int layer = 0) {
    GameObject &go = GameObject::Create(name);
    go.SetLayer(layer);
    go.transform().SetPosition(position);
    go.AddComponent<MeshFilter>().sharedMesh = Mesh::Primitive(type);
    auto &r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::move(material));
    return r;
}

/// An overlay canvas covering the screen.
inline GameObject &MakeCanvas(const char *name, int order = 0) {
    GameObject &go = GameObject::Create(name);
    go.AddComponent<RectTransform>();
    auto &c = go.AddComponent<Canvas>();
    c.sortingOrder = order;
    c.Refresh();
    return go;
}

/// A box of a colour with its lower-left corner at a screen point, under a canvas placed at the origin.
inline Graphic &MakeBox(const char *name, GameObject &parent, Vector2 lowerLeft, Vector2 size, const Color &color) {
    GameObject &go = GameObject::Create(name, &parent.transform());
    auto &rect = go.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(lowerLeft);
    auto &g = go.AddComponent<Graphic>();
    g.color = color;
    return g;
}

} // namespace engine::test
