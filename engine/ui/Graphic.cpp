#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform &Graphic::rectTransform() {
    if (auto *rect = ComponentCast<RectTransform>(&transform()))
        return *rect;
    return gameObject().AddComponent<RectTransform>();
}

Canvas *Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

Color Graphic::EffectiveColor() const {
    Color tint = color * stateTint;
    tint.a *= CanvasGroup::AlphaFor(gameObject());
    return tint;
}

} // namespace engine
