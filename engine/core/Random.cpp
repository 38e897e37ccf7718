/*
 * Draws random numbers through one replaceable source shared by the whole program. The static
 * Random calls turn its int and float draws into points, directions and rotations. The default
 * source is a seeded engine; the scripted one hands out queued values, checks them against the
 * requested range and records each draw. Shapes take their draws in a fixed order, so a script
 * must queue its values in that order.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

std::unique_ptr<RandomSource> &CurrentSource() {
    static std::unique_ptr<RandomSource> source = std::make_unique<DefaultRandomSource>(std::random_device{}());
    return source;
}

/// a + (b - a) * t kept inside the closed range, which rounding alone does not promise.
float LerpInside(float a, float b, float t) {
    float v = a + (b - a) * t;
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

} // namespace

// Here max is exclusive and must be greater than min: (0, 3) gives 0, 1 or 2. Random::Range
// handles empty ranges before calling.
int DefaultRandomSource::RangeInt(int min, int max) {
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

float DefaultRandomSource::RangeFloat(float min, float max) {
    // 2^24 + 1 evenly spaced steps so that both 0 and 1 can come up.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uint32_t step = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(engine_);
    return LerpInside(min, max, static_cast<float>(step) / static_cast<float>(kSteps));
}

ScriptedRandom &ScriptedRandom::Ints(std::initializer_list<int> values) {
    ints_.insert(ints_.end(), values.begin(), values.end());
    return *this;
}

ScriptedRandom &ScriptedRandom::Floats(std::initializer_list<float> values) {
    floats_.insert(floats_.end(), values.begin(), values.end());
    return *this;
}

ScriptedRandom &ScriptedRandom::FallBackTo(int seed) {
    fallback_.emplace(seed);
    return *this;
}

void ScriptedRandom::InitState(int seed) {
    if (fallback_)
        fallback_->InitState(seed);
}

namespace {

/// One scripted draw: the next queued value (checked against the range), else the fallback, else an error.
template <class T, class Fallback>
T ScriptedDraw(std::deque<T> &queue, const char *kind, T min, T max, bool inRange, size_t drawNumber,
               Fallback &&fallback) {
    if (!queue.empty()) {
        T v = queue.front();
        // The check comes before the pop, so a rejected value stays at the front of the queue and
        // the next draw of that kind meets it again.
        if (!inRange) {
            throw ScriptedRandomError(fmt::format("ScriptedRandom: queued {} {} is outside Range({}, {}) at draw {}",
                                                  kind, v, min, max, drawNumber));
        }
        queue.pop_front();
        return v;
    }
    if (auto v = fallback())
        return *v;
    throw ScriptedRandomError(
        fmt::format("ScriptedRandom: no {} queued for Range({}, {}) at draw {}", kind, min, max, drawNumber));
}

} // namespace

int ScriptedRandom::RangeInt(int min, int max) {
    bool inRange = !ints_.empty() && ints_.front() >= min && ints_.front() < max;
    int v = ScriptedDraw(ints_, "int", min, max, inRange, history_.size() + 1, [&]() -> std::optional<int> {
        if (fallback_)
            return fallback_->RangeInt(min, max);
        return std::nullopt;
    });
    history_.push_back(fmt::format("int[{},{})={}", min, max, v));
    return v;
}

float ScriptedRandom::RangeFloat(float min, float max) {
    // Both ends count and min may exceed max, unlike the int check, which leaves max out.
    bool inRange = !floats_.empty() && floats_.front() >= std::min(min, max) && floats_.front() <= std::max(min, max);
    float v = ScriptedDraw(floats_, "float", min, max, inRange, history_.size() + 1, [&]() -> std::optional<float> {
        if (fallback_)
            return fallback_->RangeFloat(min, max);
        return std::nullopt;
    });
    history_.push_back(fmt::format("float[{},{}]={}", min, max, v));
    return v;
}

void Random::InitState(int seed) { CurrentSource()->InitState(seed); }

int Random::Range(int min, int max) {
    // An empty or reversed range returns min without a draw, so Range(5, 5) uses up no scripted
    // value.
    if (max <= min)
        return min;
    return CurrentSource()->RangeInt(min, max);
}

float Random::Range(float min, float max) { return CurrentSource()->RangeFloat(min, max); }

float Random::value() { return CurrentSource()->RangeFloat(0.0f, 1.0f); }

Vector2 Random::insideUnitCircle() {
    // Polar form: a fixed number of draws (angle, then radius), so scripted tests know the order.
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, and that
    // smaller disc holds a quarter of the unit disc.
    float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector3 Random::onUnitSphere() {
    // Equal slices of z cover equal areas of a sphere, so a uniform z and angle spread directions
    // evenly.
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {std::cos(angle) * r, std::sin(angle) * r, z};
}

Vector3 Random::insideUnitSphere() {
    Vector3 dir = onUnitSphere();
    // Volume grows with the cube of the radius, so a draw of 0.125 gives radius 0.5. This is the
    // third draw, after z and angle.
    return dir * std::cbrt(value());
}

Quaternion Random::rotation() {
    // Uniform over rotations (three uniform draws).
    float u1 = value();
    float u2 = Range(0.0f, 2.0f * Mathf::PI);
    float u3 = Range(0.0f, 2.0f * Mathf::PI);
    float a = std::sqrt(1.0f - u1);
    float b = std::sqrt(u1);
    Quaternion q(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3));
    return glm::normalize(q);
}

void Random::ResetSource() { CurrentSource() = std::make_unique<DefaultRandomSource>(std::random_device{}()); }

RandomSource &Random::Source() { return *CurrentSource(); }

// Takes ownership and frees the previous source, so a reference from Source() must not be kept
// across this call. Null brings back a freshly seeded default.
void Random::SetSourceImpl(std::unique_ptr<RandomSource> source) {
    if (!source) {
        ResetSource();
        return;
    }
    CurrentSource() = std::move(source);
}

} // namespace engine
