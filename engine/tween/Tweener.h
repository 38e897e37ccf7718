// A tween of one value reached through a getter and a setter: float, int, vectors, colours and rotations.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/math/MathTypes.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

/// Value arithmetic a tweener needs; overloads exist for float, int, glm vectors and glm::quat (slerp).
namespace tweenvalue {

template <class T> T Lerp(const T &a, const T &b, float e) { return a + (b - a) * e; }
/// Integers round to the nearest value (halves to even).
inline int Lerp(int a, int b, float e) { return static_cast<int>(std::nearbyint(a + static_cast<double>(b - a) * e)); }
/// Rotations take the shortest arc.
inline glm::quat Lerp(const glm::quat &a, const glm::quat &b, float e) { return glm::slerp(a, b, e); }

/// Colours interpolate per channel without clamping (eases may overshoot).
inline Color Lerp(const Color &a, const Color &b, float e) { return Color::LerpUnclamped(a, b, e); }

template <class T> T Add(const T &a, const T &b) { return a + b; }
/// Relative rotations compose.
inline glm::quat Add(const glm::quat &a, const glm::quat &b) { return a * b; }

/// The start of loop k of an incremental tween.
template <class T> T Shift(const T &start, const T &end, int k) {
    return start + (end - start) * static_cast<float>(k);
}
inline int Shift(int start, int end, int k) { return start + (end - start) * k; }
inline Color Shift(const Color &start, const Color &end, int k) {
    return start + (end + start * -1.0f) * static_cast<float>(k);
}
inline glm::quat Shift(const glm::quat &start, const glm::quat &end, int k) {
    glm::quat step = glm::inverse(start) * end;
    glm::quat q = start;
    for (int i = 0; i < k; ++i)
        q = q * step;
    return q;
}

} // namespace tweenvalue

/// Tweens a T from the value read when it starts to an end value.
template <class T> class Tweener : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T &)>;

    /// Prefer Tween::To, which also registers the tween.
    Tweener(Getter getter, Setter setter, const T &endValue, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), endGiven_(endValue) {}

    /// Turns it round: the value jumps now to the given end value and tweens back to the value it had.
    Tweener &From() {
        if (HasStarted() || !getter_)
            return *this;
        T now = getter_();
        end_ = now;
        start_ = relative_ ? tweenvalue::Add(now, endGiven_) : endGiven_;
        captured_ = true;
        Set(start_);
        return *this;
    }
    /// Like From() with an explicit start value.
    Tweener &From(const T &fromValue) {
        endGiven_ = fromValue;
        return From();
    }

    /// The captured start value (valid once started).
    const T &startValue() const { return start_; }
    /// The end value (valid once started).
    const T &endValue() const { return end_; }

  protected:
    void Startup() override {
        if (captured_)
            return;
        captured_ = true;
        start_ = getter_ ? getter_() : T{};
        end_ = relative_ ? tweenvalue::Add(start_, endGiven_) : endGiven_;
    }

    void Apply(float loopTime, int loopIndex, bool) override {
        int k = incremental() ? loopIndex : 0;
        T from = k > 0 ? tweenvalue::Shift(start_, end_, k) : start_;
        T to = k > 0 ? tweenvalue::Shift(start_, end_, k + 1) : end_;
        Set(tweenvalue::Lerp(from, to, EasedProgress(loopTime)));
    }

  private:
    void Set(const T &v) {
        if (setter_)
            setter_(v);
    }

    Getter getter_;
    Setter setter_;
    T endGiven_;
    T start_{};
    T end_{};
    bool captured_ = false;
};

/// Factory of generic tweens.
template <class T>
std::shared_ptr<Tweener<T>> TweenTo(std::function<T()> getter, std::function<void(const T &)> setter, const T &endValue,
                                    float duration) {
    auto t = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), endValue, duration);
    TweenManager::Add(t);
    return t;
}

/// A float or int tween through a getter and a setter; the value type is the getter's (ints round to nearest).
template <class Get, class Set, class V> auto DOValue(Get getter, Set setter, V endValue, float duration) {
    using T = std::decay_t<std::invoke_result_t<Get>>;
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int>, "DOValue tweens float or int values");
    return TweenTo<T>(std::function<T()>(std::move(getter)), std::function<void(const T &)>(std::move(setter)),
                      static_cast<T>(endValue), duration);
}
/// Fades the alpha of a colour (Color or glm::vec4) reached through a getter and a setter; widgets plug in here.
template <class Get, class Set>
std::shared_ptr<Tweener<float>> DOFade(Get getter, Set setter, float endAlpha, float duration) {
    using C = std::decay_t<std::invoke_result_t<Get>>;
    std::function<C()> get(std::move(getter));
    std::function<void(const C &)> set(std::move(setter));
    return TweenTo<float>([get] { return get ? static_cast<float>(get().a) : 0.0f; },
                          [get, set](const float &a) {
                              if (!get || !set)
                                  return;
                              C c = get();
                              c.a = a;
                              set(c);
                          },
                          endAlpha, duration);
}

} // namespace engine
