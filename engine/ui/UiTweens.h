// Tweens of interface values: fades of graphics and canvas groups, colours, anchored positions and fills.
#pragma once

#include <memory>

#include "engine/math/MathTypes.h"
#include "engine/tween/Tweener.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

/// Alpha of a graphic's colour (texts included) to `end`.
std::shared_ptr<Tweener<float>> DOFade(Graphic &graphic, float end, float duration);
/// Alpha of a canvas group to `end`.
std::shared_ptr<Tweener<float>> DOFade(CanvasGroup &group, float end, float duration);
/// A graphic's colour to `end`.
std::shared_ptr<Tweener<Color>> DOColor(Graphic &graphic, const Color &end, float duration);
/// An image's fill amount to `end`.
std::shared_ptr<Tweener<float>> DOFillAmount(Image &image, float end, float duration);
/// Anchored position to `end`.
std::shared_ptr<Tweener<Vector2>> DOAnchorPos(RectTransform &rect, const Vector2 &end, float duration);
/// Anchored position with z to `end`.
std::shared_ptr<Tweener<Vector3>> DOAnchorPos3D(RectTransform &rect, const Vector3 &end, float duration);
/// One axis of the anchored position.
std::shared_ptr<Tweener<float>> DOAnchorPosX(RectTransform &rect, float end, float duration);
std::shared_ptr<Tweener<float>> DOAnchorPosY(RectTransform &rect, float end, float duration);

} // namespace engine
