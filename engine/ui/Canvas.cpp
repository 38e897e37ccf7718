#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

Vector2 gScreenSize{1280.0f, 720.0f};

} // namespace

Vector2 Canvas::ScreenSize() { return gScreenSize; }

void Canvas::SetScreenSize(const Vector2 &size) {
    gScreenSize = glm::max(size, Vector2(1.0f));
    ForceUpdateCanvases();
}

RectTransform &Canvas::rectTransform() {
    if (auto *rect = dynamic_cast<RectTransform *>(&transform()))
        return *rect;
    return gameObject().AddComponent<RectTransform>();
}

void Canvas::Refresh() {
    RectTransform &rect = rectTransform();
    const bool nested = rect.parent() && rect.parent()->GetComponentInParent<Canvas>() != nullptr;
    if (renderMode == RenderMode::WorldSpace || nested)
        return;
    const CanvasScaler *scaler = GetComponent<CanvasScaler>();
    scaleFactor_ = scaler ? scaler->ScaleFactorFor(gScreenSize) : 1.0f;
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(0.0f));
    rect.SetPivot(Vector2(0.5f));
    if (rect.sizeDelta() != gScreenSize / scaleFactor_)
        rect.SetSizeDelta(gScreenSize / scaleFactor_);
    if (rect.localScale() != Vector3(scaleFactor_, scaleFactor_, 1.0f))
        rect.SetLocalScale({scaleFactor_, scaleFactor_, 1.0f});
    if (rect.anchoredPosition() != gScreenSize * 0.5f)
        rect.SetAnchoredPosition(gScreenSize * 0.5f);
    LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void Canvas::OnEnable() { Refresh(); }

void Canvas::LateUpdate() { Refresh(); }

std::vector<Canvas *> Canvas::ActiveCanvases() {
    std::vector<Canvas *> canvases;
    for (Canvas *canvas : GameObject::FindObjectsOfType<Canvas>()) {
        if (canvas->isActiveAndEnabled())
            canvases.push_back(canvas);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas *a, const Canvas *b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas *canvas : ActiveCanvases())
        canvas->Refresh();
}

} // namespace engine
