/*
 * Advances a pool of particles by the time it is handed and emits new ones from a steady rate and
 * from timed bursts. Step moves the living, uses up the start delay, then cuts the remaining time
 * at cycle borders; EmitCycleSpan works out what is due in each piece and EmitOne creates it at
 * the age it has already reached. One generator, seeded in Restart, supplies every random value,
 * so the order and number of draws shape the result.
 */
#include "engine/fx/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kMinDuration = 0.05f;
constexpr float kGravity = -9.81f;
constexpr float kMinBurstInterval = 0.001f;
constexpr int kMaxCyclesPerStep = 100000; // a huge step over a tiny cycle still ends
constexpr float kRadPerDeg = 0.017453292519943295f;
// Being odd, it gives each play count its own seed until the 32-bit count wraps.
constexpr std::uint32_t kAutoSeedStep = 0x9e3779b9u;

void Integrate(Particle &p, const Vector3 &gravity, float dt) {
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
}

} // namespace

int ParticleSimulation::Room() const { return std::max(0, settings.maxParticles - int(particles_.size())); }

float ParticleSimulation::Duration() const { return std::max(kMinDuration, settings.duration); }

// Keeps the top 24 bits of a draw, which a float holds exactly, so u runs from 0 up to but not
// including 1. Equal bounds still use a draw.
float ParticleSimulation::Pick(const ParticleRange &range) {
    const float u = float(random_() >> 8) * (1.0f / 16777216.0f);
    return range.min + (range.max - range.min) * u;
}

// Leaves living particles alone. Seeding must come before the delay is picked, because that pick
// is the first draw of the new sequence.
void ParticleSimulation::Restart() {
    ++playCount_;
    random_.seed(settings.useAutoRandomSeed ? kAutoSeedStep * playCount_ : settings.randomSeed);
    time_ = 0.0f;
    rateCarry_ = 0.0;
    delayLeft_ = std::max(0.0f, Pick(settings.startDelay));
    emitting_ = true;
}

void ParticleSimulation::Play() {
    switch (state_) {
    case State::Paused:
        state_ = State::Playing;
        break;
    case State::Stopped:
        Restart();
        state_ = State::Playing;
        break;
    case State::Playing:
        if (!emitting_) {
            Restart(); // playing again while the last particles fade: a new cycle starts over them
        }
        break;
    }
}

void ParticleSimulation::Stop(ParticleStopBehavior behavior) {
    emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
        particles_.clear();
    }
    // While particles remain the state is kept; Step switches to Stopped after the last one dies.
    if (particles_.empty()) {
        state_ = State::Stopped;
    }
}

void ParticleSimulation::Pause() {
    if (state_ == State::Playing) {
        state_ = State::Paused;
    }
}

void ParticleSimulation::Clear() {
    particles_.clear();
    if (state_ != State::Stopped && !emitting_) {
        state_ = State::Stopped;
    }
}

void ParticleSimulation::Emit(int count) {
    if (count <= 0) {
        return;
    }
    if (state_ == State::Stopped) {
        state_ = State::Playing; // the emitted particles live out their lives; nothing more is emitted
        emitting_ = false;
    }
    for (int i = 0; i < count; ++i) {
        EmitOne(0.0f);
    }
}

void ParticleSimulation::EmitOne(float age) {
    // Every value is drawn even for a particle that is dropped, so one setting never shifts the others' draws.
    const float lifetime = Pick(settings.startLifetime);
    const float speed = Pick(settings.startSpeed);
    const float size = Pick(settings.startSize);
    // The root spreads particles evenly over the disc: a draw of 0.25 gives half the radius, which
    // encloses a quarter of the area.
    const float radial = std::sqrt(Pick({0.0f, 1.0f}));
    const float around = Pick({0.0f, 360.0f}) * kRadPerDeg;
    const float tint = Pick({0.0f, 1.0f});
    if (int(particles_.size()) >= settings.maxParticles || lifetime - age <= 0.0f) {
        return;
    }
    Particle p;
    // Sharing the radial factor with the position makes a centre particle fly straight along z and
    // a rim particle lean by the full angle.
    const float tilt = std::clamp(settings.shapeAngle, 0.0f, 90.0f) * kRadPerDeg * radial;
    const float radius = std::max(0.0f, settings.shapeRadius) * radial;
    p.position = Vector3(std::cos(around), std::sin(around), 0.0f) * radius;
    p.velocity = Vector3(std::sin(tilt) * std::cos(around), std::sin(tilt) * std::sin(around), std::cos(tilt)) * speed;
    p.rotation = settings.startRotation;
    p.startLifetime = lifetime;
    p.remainingLifetime = lifetime - age;
    p.size = size;
    p.color = Color::LerpUnclamped(settings.startColor, settings.startColorMax, tint);
    Integrate(p, Vector3(0.0f, kGravity * settings.gravityModifier, 0.0f), age);
    particles_.push_back(p);
}

// Emits what falls in [from, to) of the cycle; `ageAtTo` is how much of the step is left after `to`.
void ParticleSimulation::EmitCycleSpan(float from, float to, float ageAtTo) {
    const float span = to - from;
    // Steps of a rate that divides evenly must not lose a particle to rounding (50 x 0.2 is 10, not 9.99999).
    constexpr double kCarrySlack = 1e-4;
    // The fraction waits for later spans: at rate 10 with 0.016 s steps, the seventh step brings
    // the carry to 1.12, emits one and keeps 0.12.
    rateCarry_ += double(std::max(0.0f, settings.rateOverTime)) * double(span);
    const double due = std::floor(rateCarry_ + kCarrySlack);
    rateCarry_ -= due;
    // Particles past the cap would be dropped anyway; never loop over them (a designer may type a huge rate).
    const int rated = int(std::min(due, double(Room())));
    for (int k = 0; k < rated; ++k) {
        // Spreads births evenly, oldest first: 2 particles over a 0.2 s span that ends the step
        // get ages 0.1 and 0.
        EmitOne(ageAtTo + span * (1.0f - float(k + 1) / float(rated)));
    }
    const float duration = Duration();
    for (const ParticleBurst &burst : settings.bursts) {
        const float interval = std::max(kMinBurstInterval, burst.interval);
        for (int r = 0; burst.cycles <= 0 || r < burst.cycles; ++r) {
            const float at = burst.time + float(r) * interval;
            // The end is exclusive, so a burst exactly on a border between two spans fires in the
            // later one only. With cycles at 0 this is the loop's way out.
            if (at >= duration || at >= to) {
                break;
            }
            if (at < from) {
                continue;
            }
            // The pick stands first in the condition and the count is drawn before the test of
            // fires, so a burst that fails uses the same two draws.
            const bool fires = Pick({0.0f, 1.0f}) < burst.probability || burst.probability >= 1.0f;
            const int lo = std::max(0, burst.minCount);
            const int hi = std::max(lo, burst.maxCount);
            // For 2 to 4 the spread is 3, and a draw of 0.5 gives 2 + floor(1.5) = 3; 64 bits hold
            // the spread even when hi is the largest int.
            const double spread = double(std::int64_t(hi) - lo + 1);
            const int count = int(std::min(double(hi), lo + std::floor(double(Pick({0.0f, 1.0f})) * spread)));
            if (fires) {
                for (int i = 0, n = std::min(count, Room()); i < n; ++i) {
                    EmitOne(ageAtTo + (to - at));
                }
            }
        }
    }
}

void ParticleSimulation::Step(float dt) {
    if (state_ != State::Playing || !(dt > 0.0f)) {
        return;
    }
    dt *= std::max(0.0f, settings.simulationSpeed);
    if (!(dt > 0.0f)) {
        return;
    }
    const Vector3 gravity(0.0f, kGravity * settings.gravityModifier, 0.0f);
    // Runs before emission, because EmitOne already moves a new particle by its own age; the other
    // order would advance it twice.
    for (Particle &p : particles_) {
        p.remainingLifetime -= dt;
        Integrate(p, gravity, dt);
    }
    std::erase_if(particles_, [](const Particle &p) { return p.remainingLifetime <= 0.0f; });

    float left = dt;
    if (emitting_ && delayLeft_ > 0.0f) {
        const float wait = std::min(delayLeft_, left);
        delayLeft_ -= wait;
        left -= wait;
    }
    for (int cycles = 0; emitting_ && left > 0.0f && cycles < kMaxCyclesPerStep; ++cycles) {
        const float duration = Duration();
        // With duration 5, time 4.9 and 0.3 s left, this pass covers 4.9 to 5 and leaves 0.2 s,
        // which a looping system spends from 0 in the next pass.
        const bool endsCycle = left >= duration - time_;
        const float span = endsCycle ? duration - time_ : left;
        const float to = endsCycle ? duration : time_ + span;
        left -= span;
        EmitCycleSpan(time_, to, left);
        time_ = to;
        if (endsCycle) {
            if (settings.looping) {
                time_ = 0.0f;
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) {
        state_ = State::Stopped;
    }
}

} // namespace engine
