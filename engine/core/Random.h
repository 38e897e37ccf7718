// The engine's random generator: one static instance whose source tests can replace with a scripted one.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

/// Where random draws come from; every draw of Random goes through exactly one of these two calls.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    /// An integer in [min, max) (called only with max > min).
    virtual int RangeInt(int min, int max) = 0;
    /// A real in [min, max], both bounds included.
    virtual float RangeFloat(float min, float max) = 0;
    /// Restarts the sequence from a seed.
    virtual void InitState(int seed) = 0;
};

/// The default source: a seeded Mersenne twister.
class DefaultRandomSource : public RandomSource {
  public:
    explicit DefaultRandomSource(int seed = 0) { InitState(seed); }
    int RangeInt(int min, int max) override;
    float RangeFloat(float min, float max) override;
    void InitState(int seed) override { engine_.seed(static_cast<std::uint32_t>(seed)); }

  private:
    std::mt19937 engine_;
};

/// Thrown by ScriptedRandom when a draw finds no queued value (and no fallback) or a value outside its range.
class ScriptedRandomError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A source for tests: integer draws and real draws each return their own queue of values, in order.
class ScriptedRandom : public RandomSource {
  public:
    /// Queues the results of the next integer draws (Range(int, int)).
    ScriptedRandom &Ints(std::initializer_list<int> values);
    /// Queues the results of the next real draws (Range(float, float), value, and the parts of the shapes).
    ScriptedRandom &Floats(std::initializer_list<float> values);
    /// When a queue runs dry, draw from a seeded generator instead of throwing.
    ScriptedRandom &FallBackTo(int seed);

    int RangeInt(int min, int max) override;
    float RangeFloat(float min, float max) override;
    /// Reseeds the fallback only; the queues stay.
    void InitState(int seed) override;

    /// Values still queued.
    size_t PendingInts() const { return ints_.size(); }
    size_t PendingFloats() const { return floats_.size(); }
    /// Every draw made so far, as "int[min,max)=v" or "float[min,max]=v", in order.
    const std::vector<std::string> &History() const { return history_; }

  private:
    std::deque<int> ints_;
    std::deque<float> floats_;
    std::optional<DefaultRandomSource> fallback_;
    std::vector<std::string> history_;
};

/// The engine generator (one static): integer ranges exclude the upper bound, real ranges include both.
class Random {
  public:
    /// Restarts the current source from a seed.
    static void InitState(int seed);
    /// An integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    /// A real in [min, max] (both included).
    static float Range(float min, float max);
    /// A real in [0, 1] (both included).
    static float value();
    /// A point inside or on the circle of radius 1 (two real draws: Range(0, 2 pi) angle, then value() as the
    /// squared radius).
    static Vector2 insideUnitCircle();
    /// A point inside or on the sphere of radius 1 (onUnitSphere's draws, then value() as the cubed radius).
    static Vector3 insideUnitSphere();
    /// A point on the sphere of radius 1 (two real draws: Range(-1, 1) as z, then Range(0, 2 pi) angle).
    static Vector3 onUnitSphere();
    /// A rotation drawn uniformly (three real draws: value(), Range(0, 2 pi), Range(0, 2 pi)).
    static Quaternion rotation();

    /// Replaces the source (tests: a ScriptedRandom); returns a pointer to it for further scripting.
    template <class S> static S *SetSource(std::unique_ptr<S> source) {
        S *raw = source.get();
        SetSourceImpl(std::move(source));
        return raw;
    }
    /// Back to a fresh default source seeded from the clock.
    static void ResetSource();
    /// The current source.
    static RandomSource &Source();

  private:
    static void SetSourceImpl(std::unique_ptr<RandomSource> source);
};

} // namespace engine
