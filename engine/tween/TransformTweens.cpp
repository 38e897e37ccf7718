/*
 * Builds tweens that read and write a Transform's position, rotation or scale. The public
 * functions mostly pick a getter and setter pair and pass it to Bind for a whole value, to Axis
 * for one component, or to Punch for a swing that returns to its start. Bind and Punch both record
 * the transform's address as the target, which DOKill later uses to find the tweens, and both
 * guard access with a Ref because a tween can outlive its transform.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"

namespace engine {

namespace {

// Binds a tween to a transform: the target for KillTweensOf and a weak link that ends it with the transform.
template <class T>
std::shared_ptr<Tweener<T>> Bind(Transform &t, std::function<T(Transform &)> get,
                                 std::function<void(Transform &, const T &)> set, const T &end, float duration) {
    // The lambdas capture this Ref and not the parameter t, which would dangle once the transform
    // is destroyed. With the transform gone, the getter yields a default value and the setter does
    // nothing.
    Ref<Transform> ref(t);
    auto tween = TweenTo<T>([ref, get] { return ref ? get(*ref.Get()) : T{}; },
                            [ref, set](const T &v) {
                                if (Transform *p = ref.Get())
                                    set(*p, v);
                            },
                            end, duration);
    tween->SetTarget(&t).SetLink([ref] { return static_cast<bool>(ref); });
    return tween;
}

// A tween of one component (0 x, 1 y, 2 z) of a vector property.
std::shared_ptr<Tweener<float>> Axis(Transform &t, int axis, Vector3 (*get)(const Transform &),
                                     void (*set)(Transform &, const Vector3 &), float end, float duration) {
    return Bind<float>(
        t, [get, axis](Transform &x) { return get(x)[axis]; },
        [get, set, axis](Transform &x, const float &v) {
            // Reads the whole vector again at every update and replaces one component: with (1, 5,
            // 2), axis 0 and v = 3 it writes (3, 5, 2). Tweens of different axes can therefore run
            // together without undoing each other.
            Vector3 p = get(x);
            p[axis] = v;
            set(x, p);
        },
        end, duration);
}

// Plain functions, since Axis and PunchTween take function pointers; Bind accepts them too,
// through std::function.
Vector3 WorldPos(const Transform &t) { return t.position(); }
void SetWorldPos(Transform &t, const Vector3 &v) { t.SetPosition(v); }
Vector3 LocalPos(const Transform &t) { return t.localPosition(); }
void SetLocalPos(Transform &t, const Vector3 &v) { t.SetLocalPosition(v); }
Vector3 Scale(const Transform &t) { return t.localScale(); }
void SetScale(Transform &t, const Vector3 &v) { t.SetLocalScale(v); }

// Fast converts the angles to a quaternion, which loses full turns: 360 degrees is the same
// orientation as 0, so nothing would visibly turn. The other mode interpolates the angles
// themselves, so from 0 to 360 the halfway value is 180.
std::shared_ptr<Tween> Rotate(Transform &t, const Vector3 &endEuler, float duration, RotateMode mode, bool local) {
    if (mode == RotateMode::Fast) {
        return local ? DOLocalRotateQuaternion(t, Quat::Euler(endEuler), duration)
                     : DORotateQuaternion(t, Quat::Euler(endEuler), duration);
    }
    return Bind<Vector3>(
        t, [local](Transform &x) { return local ? x.localEulerAngles() : x.eulerAngles(); },
        [local](Transform &x, const Vector3 &e) {
            if (local)
                x.SetLocalRotation(Quat::Euler(e));
            else
                x.SetRotation(Quat::Euler(e));
        },
        endEuler, duration);
}

// Offsets a vector property from its value at the start by punch x a decaying swing; ends back at the start.
class PunchTween : public Tween {
  public:
    // At least one swing is kept and elasticity is held to 0 to 1, whatever the caller passes. The
    // linear ease spaces the swings evenly in time.
    PunchTween(Ref<Transform> target, Vector3 (*get)(const Transform &), void (*set)(Transform &, const Vector3 &),
               const Vector3 &punch, float duration, int vibrato, float elasticity)
        : Tween(duration), target_(std::move(target)), get_(get), set_(set), punch_(punch),
          vibrato_(std::max(1, vibrato)), elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
        ease_ = Ease::Linear;
    }

  protected:
    // The rest value is whatever the transform holds when the tween starts, not when it is
    // created. A punch that starts during another one on the same property therefore returns to
    // that mid-swing value.
    void Startup() override {
        if (Transform *t = target_.Get())
            start_ = get_(*t);
    }
    void Apply(float loopTime, int, bool) override {
        Transform *t = target_.Get();
        if (!t)
            return;
        // The sine covers vibrato + 1 half waves, and the factor 1 - p shrinks them. With vibrato
        // 1 and elasticity 0.5, p = 0.25 gives 0.75 of the punch and p = 0.75 gives -1 * 0.5 *
        // 0.25 = -0.125 of it. From p = 1 on, the swing is exactly 0, so the last write restores
        // start_ with no rounding residue.
        float p = EasedProgress(loopTime);
        float swing = p >= 1 ? 0.0f : std::sin(p * 3.14159265f * static_cast<float>(vibrato_ + 1));
        if (swing < 0)
            swing *= elasticity_;
        set_(*t, start_ + punch_ * (swing * (1 - p)));
    }

  private:
    Ref<Transform> target_;
    Vector3 (*get_)(const Transform &);
    void (*set_)(Transform &, const Vector3 &);
    Vector3 punch_;
    Vector3 start_{0.0f};
    int vibrato_;
    float elasticity_;
};

std::shared_ptr<Tween> Punch(Transform &t, Vector3 (*get)(const Transform &), void (*set)(Transform &, const Vector3 &),
                             const Vector3 &punch, float duration, int vibrato, float elasticity) {
    // PunchTween is constructed directly here, so this function also hands it to the manager,
    // after the target and link are set.
    Ref<Transform> ref(t);
    auto tween = std::make_shared<PunchTween>(ref, get, set, punch, duration, vibrato, elasticity);
    tween->SetTarget(&t).SetLink([ref] { return static_cast<bool>(ref); });
    TweenManager::Add(tween);
    return tween;
}

} // namespace

std::shared_ptr<Tween> DOPunchScale(Transform &t, const Vector3 &punch, float duration, int vibrato, float elasticity) {
    return Punch(t, Scale, SetScale, punch, duration, vibrato, elasticity);
}

// Works on the local position, so the swing is relative to the parent and follows it when the
// parent moves.
std::shared_ptr<Tween> DOPunchPosition(Transform &t, const Vector3 &punch, float duration, int vibrato,
                                       float elasticity) {
    return Punch(t, LocalPos, SetLocalPos, punch, duration, vibrato, elasticity);
}

// Writes the world position at each update, so the end point stays fixed in the world even if the
// parent moves meanwhile.
std::shared_ptr<Tweener<Vector3>> DOMove(Transform &t, const Vector3 &end, float duration) {
    return Bind<Vector3>(t, WorldPos, SetWorldPos, end, duration);
}
// Leaves y and z to other code, so it can be combined with DOMoveY or DOMoveZ of another duration
// or ease. DOMove writes all three components and would compete with it.
std::shared_ptr<Tweener<float>> DOMoveX(Transform &t, float end, float duration) {
    return Axis(t, 0, WorldPos, SetWorldPos, end, duration);
}
std::shared_ptr<Tweener<float>> DOMoveY(Transform &t, float end, float duration) {
    return Axis(t, 1, WorldPos, SetWorldPos, end, duration);
}
std::shared_ptr<Tweener<float>> DOMoveZ(Transform &t, float end, float duration) {
    return Axis(t, 2, WorldPos, SetWorldPos, end, duration);
}
// Here `end` is relative to the parent, so a moving parent carries the whole path along.
std::shared_ptr<Tweener<Vector3>> DOLocalMove(Transform &t, const Vector3 &end, float duration) {
    return Bind<Vector3>(t, LocalPos, SetLocalPos, end, duration);
}
std::shared_ptr<Tweener<float>> DOLocalMoveX(Transform &t, float end, float duration) {
    return Axis(t, 0, LocalPos, SetLocalPos, end, duration);
}
std::shared_ptr<Tweener<float>> DOLocalMoveY(Transform &t, float end, float duration) {
    return Axis(t, 1, LocalPos, SetLocalPos, end, duration);
}
std::shared_ptr<Tweener<float>> DOLocalMoveZ(Transform &t, float end, float duration) {
    return Axis(t, 2, LocalPos, SetLocalPos, end, duration);
}

// Returns the base Tween type because the mode decides whether a Quaternion or a Vector3 tweener
// is built.
std::shared_ptr<Tween> DORotate(Transform &t, const Vector3 &endEuler, float duration, RotateMode mode) {
    return Rotate(t, endEuler, duration, mode, false);
}
std::shared_ptr<Tween> DOLocalRotate(Transform &t, const Vector3 &endEuler, float duration, RotateMode mode) {
    return Rotate(t, endEuler, duration, mode, true);
}
// The Fast mode of DORotate ends up here too, so a change to this function also affects Euler
// rotations.
std::shared_ptr<Tweener<Quaternion>> DORotateQuaternion(Transform &t, const Quaternion &end, float duration) {
    return Bind<Quaternion>(
        t, [](Transform &x) { return x.rotation(); }, [](Transform &x, const Quaternion &q) { x.SetRotation(q); }, end,
        duration);
}
std::shared_ptr<Tweener<Quaternion>> DOLocalRotateQuaternion(Transform &t, const Quaternion &end, float duration) {
    return Bind<Quaternion>(
        t, [](Transform &x) { return x.localRotation(); },
        [](Transform &x, const Quaternion &q) { x.SetLocalRotation(q); }, end, duration);
}

std::shared_ptr<Tweener<Vector3>> DOScale(Transform &t, const Vector3 &end, float duration) {
    return Bind<Vector3>(t, Scale, SetScale, end, duration);
}
// The single value fills all three components, so 2 becomes (2, 2, 2) and a non-uniform scale ends
// up uniform.
std::shared_ptr<Tweener<Vector3>> DOScale(Transform &t, float end, float duration) {
    return DOScale(t, Vector3(end), duration);
}
std::shared_ptr<Tweener<Vector3>> DOLocalScale(Transform &t, const Vector3 &end, float duration) {
    return DOScale(t, end, duration);
}
// Keeps the proportions of the other axes untouched: (1, 2, 3) tweened to 4 ends at (4, 2, 3).
std::shared_ptr<Tweener<float>> DOScaleX(Transform &t, float end, float duration) {
    return Axis(t, 0, Scale, SetScale, end, duration);
}
std::shared_ptr<Tweener<float>> DOScaleY(Transform &t, float end, float duration) {
    return Axis(t, 1, Scale, SetScale, end, duration);
}
std::shared_ptr<Tweener<float>> DOScaleZ(Transform &t, float end, float duration) {
    return Axis(t, 2, Scale, SetScale, end, duration);
}

// Matches on the address given to SetTarget, so position, rotation, scale and punch tweens made
// here are all found, whichever property they drive. Calling SetTarget again with another object
// takes a tween out of reach of this call.
int DOKill(Transform &t, bool complete) { return TweenManager::KillTweensOf(&t, complete); }

} // namespace engine
