/*
 * Fits each root screen canvas's rect to the screen and keeps a sorted list of the active
 * canvases. Refresh runs on enable, in LateUpdate and through SetScreenSize, so it saves work by
 * comparing: change counters tell whether the cached parent canvas and scaler still hold, and a
 * record of inputs tells whether the scale factor does. The active list is cached in a similar way
 * and rebuilt on demand.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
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

const Canvas::Links &Canvas::LinksNow() {
    const uint64_t parents = Transform::parentChanges();
    const uint64_t canvases = typecast::AttachChanges(typecast::IdOfType<Canvas>());
    const uint64_t scalers = typecast::AttachChanges(typecast::IdOfType<CanvasScaler>());
    // The last two tests catch a canvas or scaler that was destroyed before any counter moved.
    if (parents != links_.parents || canvases != links_.canvases || scalers != links_.scalers ||
        (links_.hadAbove && !links_.above) || (links_.hadScaler && !links_.scaler)) {
        // The search starts at the parent, since this canvas would otherwise find itself.
        const Transform *up = transform().parent();
        links_.above = up ? up->GetComponentInParent<Canvas>() : nullptr;
        links_.scaler = GetComponent<CanvasScaler>();
        links_.hadAbove = static_cast<bool>(links_.above);
        links_.hadScaler = static_cast<bool>(links_.scaler);
        links_.parents = parents;
        links_.canvases = canvases;
        links_.scalers = scalers;
    }
    return links_;
}

void Canvas::Refresh() {
    RectTransform &rect = rectTransform();
    const Links &links = LinksNow();
    // World-space canvases and those below another canvas keep the size and scale they have.
    if (renderMode == RenderMode::WorldSpace || links.hadAbove)
        return;
    const CanvasScaler *scaler = links.scaler.Get();
    const Vector2 screen = ScreenSize();
    ScaleInputs from;
    // Makes the first comparison against the default record fail, so the factor is worked out at
    // least once.
    from.known = true;
    from.screen = screen;
    if (scaler) {
        from.scaled = true;
        from.mode = static_cast<int>(scaler->uiScaleMode);
        from.factor = scaler->scaleFactor;
        from.reference = scaler->referenceResolution;
        from.match = scaler->matchWidthOrHeight;
    }
    if (!(from == scaledFrom_)) {
        scaleFactor_ = scaler ? scaler->ScaleFactorFor(screen) : 1.0f;
        scaledFrom_ = from;
    }
    // Anchored at the lower-left corner with a centred pivot, the rect covers the screen exactly:
    // for 1920 x 1080 and a factor of 1.5 it is 1280 x 720, scaled by 1.5 and placed at (960,
    // 540).
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(0.0f));
    rect.SetPivot(Vector2(0.5f));
    if (rect.sizeDelta() != screen / scaleFactor_)
        rect.SetSizeDelta(screen / scaleFactor_);
    if (rect.localScale() != Vector3(scaleFactor_, scaleFactor_, 1.0f))
        rect.SetLocalScale({scaleFactor_, scaleFactor_, 1.0f});
    if (rect.anchoredPosition() != screen * 0.5f)
        rect.SetAnchoredPosition(screen * 0.5f);
    // Runs last because layout works from the size set above.
    LayoutRebuilder::RebuildLayoutIfChanged(rect);
}

void Canvas::OnEnable() { Refresh(); }

void Canvas::LateUpdate() { Refresh(); }

namespace {

// The active canvases in draw order as last sorted. They hold while no behaviour anywhere went live or dark (a canvas
// enabled, disabled, activated, deactivated or destroyed), no parent link or sibling order changed (the order among
// equal sorting orders) and no canvas's sorting order moved.
struct ActiveList {
    uint64_t live = ~uint64_t{0};
    uint64_t parents = ~uint64_t{0};
    std::vector<Canvas *> canvases;
    std::vector<int> orders;
};

ActiveList &Active() {
    static auto *active = new ActiveList;
    return *active;
}

bool Holds(const ActiveList &a) {
    // The counters must be checked before the loop: a destroyed canvas moves the live count, and
    // its pointer must not be followed.
    if (a.live != Lifecycle::LiveChanges() || a.parents != Transform::parentChanges())
        return false;
    for (size_t i = 0; i < a.canvases.size(); ++i) {
        if (a.canvases[i]->sortingOrder != a.orders[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<Canvas *> Canvas::ActiveCanvases() {
    ActiveList &a = Active();
    if (Holds(a))
        return a.canvases;
    a.canvases.clear();
    for (Canvas *canvas : GameObject::FindObjectsOfType<Canvas>()) {
        if (canvas->isActiveAndEnabled())
            a.canvases.push_back(canvas);
    }
    std::stable_sort(a.canvases.begin(), a.canvases.end(),
                     [](const Canvas *x, const Canvas *y) { return x->sortingOrder < y->sortingOrder; });
    // Kept index for index with canvases, as Holds compares them pairwise.
    a.orders.clear();
    for (const Canvas *canvas : a.canvases)
        a.orders.push_back(canvas->sortingOrder);
    a.live = Lifecycle::LiveChanges();
    a.parents = Transform::parentChanges();
    return a.canvases;
}

void Canvas::ForceUpdateCanvases() {
    // Walks a returned copy, so a refresh that leads to the cached list being rebuilt can't upset
    // this loop.
    for (Canvas *canvas : ActiveCanvases())
        canvas->Refresh();
}

} // namespace engine
