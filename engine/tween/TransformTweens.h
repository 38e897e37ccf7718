// Tweens of a Transform's placement; each holds the transform weakly and dies quietly with it.
#pragma once

#include <memory>

#include "engine/math/MathTypes.h"
#include "engine/tween/Tweener.h"

namespace engine {

class Transform;

/// How a rotation tween turns: Fast takes the shortest arc to the end rotation; FastBeyond360 tweens each Euler
/// angle from its current value to the given one (so 360 and more turn fully).
enum class RotateMode { Fast, FastBeyond360 };

/// World position to `end`.
std::shared_ptr<Tweener<Vector3>> DOMove(Transform &t, const Vector3 &end, float duration);
/// One axis of the world position.
std::shared_ptr<Tweener<float>> DOMoveX(Transform &t, float end, float duration);
std::shared_ptr<Tweener<float>> DOMoveY(Transform &t, float end, float duration);
std::shared_ptr<Tweener<float>> DOMoveZ(Transform &t, float end, float duration);
/// Local position to `end`.
std::shared_ptr<Tweener<Vector3>> DOLocalMove(Transform &t, const Vector3 &end, float duration);
/// One axis of the local position.
std::shared_ptr<Tweener<float>> DOLocalMoveX(Transform &t, float end, float duration);
std::shared_ptr<Tweener<float>> DOLocalMoveY(Transform &t, float end, float duration);
std::shared_ptr<Tweener<float>> DOLocalMoveZ(Transform &t, float end, float duration);

/// World rotation to Euler angles (degrees).
std::shared_ptr<Tween> DORotate(Transform &t, const Vector3 &endEuler, float duration,
                                RotateMode mode = RotateMode::Fast);
/// Local rotation to Euler angles (degrees).
std::shared_ptr<Tween> DOLocalRotate(Transform &t, const Vector3 &endEuler, float duration,
                                     RotateMode mode = RotateMode::Fast);
/// World rotation to a quaternion (shortest arc).
std::shared_ptr<Tweener<Quaternion>> DORotateQuaternion(Transform &t, const Quaternion &end, float duration);
/// Local rotation to a quaternion (shortest arc).
std::shared_ptr<Tweener<Quaternion>> DOLocalRotateQuaternion(Transform &t, const Quaternion &end, float duration);

/// Local scale to `end`.
std::shared_ptr<Tweener<Vector3>> DOScale(Transform &t, const Vector3 &end, float duration);
/// Local scale to a uniform value.
std::shared_ptr<Tweener<Vector3>> DOScale(Transform &t, float end, float duration);
/// Same as DOScale (the scale tweened is always the local one).
std::shared_ptr<Tweener<Vector3>> DOLocalScale(Transform &t, const Vector3 &end, float duration);
/// One axis of the local scale.
std::shared_ptr<Tweener<float>> DOScaleX(Transform &t, float end, float duration);
std::shared_ptr<Tweener<float>> DOScaleY(Transform &t, float end, float duration);
std::shared_ptr<Tweener<float>> DOScaleZ(Transform &t, float end, float duration);

/// Shakes the local scale by `punch` and back to where it started: `vibrato` swings that die away over the
/// duration; `elasticity` 0 to 1 is how far the swings go past the start on the other side.
std::shared_ptr<Tween> DOPunchScale(Transform &t, const Vector3 &punch, float duration, int vibrato = 10,
                                    float elasticity = 1);
/// The same for the local position.
std::shared_ptr<Tween> DOPunchPosition(Transform &t, const Vector3 &punch, float duration, int vibrato = 10,
                                       float elasticity = 1);

/// Kills every tween of this transform; returns how many.
int DOKill(Transform &t, bool complete = false);

} // namespace engine
