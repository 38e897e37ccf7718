#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {
// The screen is the platform's: a window resize there reaches every canvas at its next refresh.
Vector2 Canvas::ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

void Canvas::SetScreenSize(const Vector2 &size) {
    Screen::SetSize(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    ForceUpdateCanvases();
}

RectTransform &Canvas::rectTransform() {
    if (auto *rect = ComponentCast<RectTransform>(&transform()))
        return *rect;
    return gameObject().AddComponent<RectTransform>();
}

void Canvas::Refresh() {
    RectTransform &rect = rectTransform();
    const bool nested = rect.parent() && rect.parent()->GetComponentInParent<Canvas>() != nullptr;
    if (renderMode == RenderMode::WorldSpace || nested)
        return;
    const CanvasScaler *scaler = GetComponent<CanvasScaler>();
    const Vector2 screen = ScreenSize();
    scaleFactor_ = scaler ? scaler->ScaleFactorFor(screen) : 1.0f;
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(0.0f));
    rect.SetPivot(Vector2(0.5f));
    if (rect.sizeDelta() != screen / scaleFactor_)
        rect.SetSizeDelta(screen / scaleFactor_);
    if (rect.localScale() != Vector3(scaleFactor_, scaleFactor_, 1.0f))
        rect.SetLocalScale({scaleFactor_, scaleFactor_, 1.0f});
    if (rect.anchoredPosition() != screen * 0.5f)
        rect.SetAnchoredPosition(screen * 0.5f);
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
