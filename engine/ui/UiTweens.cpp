/*
 * Builds tweens that read and write a single value of an interface part. Each public function
 * hands Bind a getter and a setter for its value, and Bind wraps them around a reference to the
 * part, creates the tween and ties its target and lifetime to that part. Callers get the shared
 * tween back and can configure it further.
 */
#include "engine/ui/UiTweens.h"

#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Binds a tween to an interface part: the target for KillTweensOf and a weak link that ends it with the part.
template <class T, class C>
std::shared_ptr<Tweener<T>> Bind(C &part, std::function<T(C &)> get, std::function<void(C &, const T &)> set,
                                 const T &end, float duration) {
    // The lambdas hold this Ref instead of the plain reference, because a tween can outlive its
    // part. Once the part is gone, the getter yields a default value and the setter does nothing.
    Ref<C> ref(part);
    auto tween = TweenTo<T>([ref, get] { return ref ? get(*ref.Get()) : T{}; },
                            [ref, set](const T &v) {
                                if (C *p = ref.Get())
                                    set(*p, v);
                            },
                            end, duration);
    // Transform tweens use the transform as target; a rect's own tweens share it so DOKill(transform) ends them.
    tween->SetTarget(static_cast<const void *>(&part)).SetLink([ref] { return static_cast<bool>(ref); });
    return tween;
}

} // namespace

// Writes alpha only, so red, green and blue set elsewhere during the fade survive.
std::shared_ptr<Tweener<float>> DOFade(Graphic &graphic, float end, float duration) {
    return Bind<float, Graphic>(
        graphic, [](Graphic &g) { return g.color.a; }, [](Graphic &g, const float &a) { g.color.a = a; }, end,
        duration);
}

// Changes the group's alpha and leaves the colours of the graphics under it untouched.
std::shared_ptr<Tweener<float>> DOFade(CanvasGroup &group, float end, float duration) {
    return Bind<float, CanvasGroup>(
        group, [](CanvasGroup &g) { return g.alpha; }, [](CanvasGroup &g, const float &a) { g.alpha = a; }, end,
        duration);
}

// Writes all four channels, alpha included, so it competes with a DOFade running on the same
// graphic.
std::shared_ptr<Tweener<Color>> DOColor(Graphic &graphic, const Color &end, float duration) {
    return Bind<Color, Graphic>(
        graphic, [](Graphic &g) { return g.color; }, [](Graphic &g, const Color &c) { g.color = c; }, end, duration);
}

std::shared_ptr<Tweener<float>> DOFillAmount(Image &image, float end, float duration) {
    return Bind<float, Image>(
        image, [](Image &i) { return i.fillAmount(); }, [](Image &i, const float &v) { i.SetFillAmount(v); }, end,
        duration);
}

std::shared_ptr<Tweener<Vector2>> DOAnchorPos(RectTransform &rect, const Vector2 &end, float duration) {
    return Bind<Vector2, RectTransform>(
        rect, [](RectTransform &r) { return r.anchoredPosition(); },
        [](RectTransform &r, const Vector2 &v) { r.SetAnchoredPosition(v); }, end, duration);
}

std::shared_ptr<Tweener<Vector3>> DOAnchorPos3D(RectTransform &rect, const Vector3 &end, float duration) {
    return Bind<Vector3, RectTransform>(
        rect, [](RectTransform &r) { return r.anchoredPosition3D(); },
        [](RectTransform &r, const Vector3 &v) { r.SetAnchoredPosition3D(v); }, end, duration);
}

// Tweens x alone, so it can run beside DOAnchorPosY on the same rect with a different duration or
// ease.
std::shared_ptr<Tweener<float>> DOAnchorPosX(RectTransform &rect, float end, float duration) {
    return Bind<float, RectTransform>(
        rect, [](RectTransform &r) { return r.anchoredPosition().x; },
        [](RectTransform &r, const float &x) {
            // The current y is read at each write, not captured at the start; a captured one would
            // undo the movement of a y tween.
            r.SetAnchoredPosition({x, r.anchoredPosition().y});
        },
        end, duration);
}

std::shared_ptr<Tweener<float>> DOAnchorPosY(RectTransform &rect, float end, float duration) {
    return Bind<float, RectTransform>(
        rect, [](RectTransform &r) { return r.anchoredPosition().y; },
        [](RectTransform &r, const float &y) {
            // Mirror of DOAnchorPosX: x is read afresh, so only y is imposed.
            r.SetAnchoredPosition({r.anchoredPosition().x, y});
        },
        end, duration);
}

} // namespace engine
