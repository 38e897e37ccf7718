// The particle simulation behind ParticleSystem: emission, ageing and motion, advanced by hand in game time.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

/// A value picked between two bounds for each new particle (a constant when both are equal).
struct ParticleRange {
    float min = 0.0f; ///< Lower bound.
    float max = 0.0f; ///< Upper bound.
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float constant) : min(constant), max(constant) {}
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    /// Fields as stored in effect templates.
    template <class F> void Fields(F &f) {
        f("min", min);
        f("max", max);
    }
};

/// A number of particles emitted at once at a time of each cycle.
struct ParticleBurst {
    float time = 0.0f;        ///< Seconds into the cycle.
    int minCount = 1;         ///< Fewest particles of one burst.
    int maxCount = 1;         ///< Most particles of one burst.
    int cycles = 1;           ///< Repeats within one cycle of the system (0: for as long as the cycle lasts).
    float interval = 0.01f;   ///< Seconds between repeats.
    float probability = 1.0f; ///< Chance that a repeat fires.
    /// Fields as stored in effect templates.
    template <class F> void Fields(F &f) {
        f("time", time);
        f("minCount", minCount);
        f("maxCount", maxCount);
        f("cycles", cycles);
        f("interval", interval);
        f("probability", probability);
    }
};

/// How Stop treats particles already alive.
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

/// The settings of a particle system (what a designer sets on an effect).
struct ParticleSettings {
    float duration = 5.0f;                       ///< Length of one cycle in seconds (at least 0.05).
    bool looping = true;                         ///< Starts a new cycle when one ends; otherwise emission ends with it.
    ParticleRange startDelay{0.0f};              ///< Seconds before the first emission after Play.
    ParticleRange startLifetime{5.0f};           ///< Seconds each particle lives.
    ParticleRange startSpeed{5.0f};              ///< Initial speed along the emission direction.
    ParticleRange startSize{1.0f};               ///< Initial size.
    Vector3 startRotation{0.0f};                 ///< Initial rotation of each particle (Euler degrees).
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};    ///< Colour of new particles (one end of the range).
    Color startColorMax{1.0f, 1.0f, 1.0f, 1.0f}; ///< Other end of the colour range (equal: a constant colour).
    float gravityModifier = 0.0f;                ///< Share of gravity (-9.81 on y) acting on the particles.
    float simulationSpeed = 1.0f;                ///< Multiplies the time the system is given.
    int maxParticles = 1000;                     ///< Cap on live particles; emission beyond it is dropped.
    float rateOverTime = 10.0f;                  ///< Particles per second while emitting.
    std::vector<ParticleBurst> bursts;           ///< Bursts of each cycle.
    float shapeAngle = 25.0f;                    ///< Half-angle of the emission cone about local +z (degrees).
    float shapeRadius = 1.0f;                    ///< Radius of the disc particles start from.
    bool useAutoRandomSeed = true;               ///< A fresh seed for every play; otherwise randomSeed each time.
    std::uint32_t randomSeed = 0;                ///< Seed used when useAutoRandomSeed is off.
    /// Fields as stored in effect templates.
    template <class F> void Fields(F &f) {
        f("duration", duration);
        f("looping", looping);
        f("startDelay", startDelay);
        f("startLifetime", startLifetime);
        f("startSpeed", startSpeed);
        f("startSize", startSize);
        f("startRotation", startRotation);
        f("startColor", startColor);
        f("startColorMax", startColorMax);
        f("gravityModifier", gravityModifier);
        f("simulationSpeed", simulationSpeed);
        f("maxParticles", maxParticles);
        f("rateOverTime", rateOverTime);
        f("bursts", bursts);
        f("shapeAngle", shapeAngle);
        f("shapeRadius", shapeRadius);
        f("useAutoRandomSeed", useAutoRandomSeed);
        f("randomSeed", randomSeed);
    }
};

/// One live particle, in the system's own space.
struct Particle {
    Vector3 position{0.0f};         ///< Where it is.
    Vector3 velocity{0.0f};         ///< How it moves.
    Vector3 rotation{0.0f};         ///< Euler degrees.
    float startLifetime = 0.0f;     ///< Its whole life in seconds.
    float remainingLifetime = 0.0f; ///< Seconds left.
    float size = 1.0f;              ///< Its size.
    Color color;                    ///< Its colour.
};

/// The state machine and particles of one system; deterministic for a given seed.
class ParticleSimulation {
  public:
    /// Settings, read at each step; change freely.
    ParticleSettings settings;

    /// Starts (from the beginning when stopped), resumes when paused, restarts emission while stopping.
    void Play();
    /// Stops emitting; existing particles live out their lives, or are cleared at once.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Freezes the system where it is.
    void Pause();
    /// Removes every live particle (the play state stays).
    void Clear();
    /// Advances by dt seconds of game time.
    void Step(float dt);
    /// Emits count particles now (also when not playing).
    void Emit(int count);

    /// Playing: emitting or with particles still alive (not paused, not stopped).
    bool isPlaying() const { return state_ == State::Playing; }
    /// Stopped: not emitting and without particles (also before the first Play).
    bool isStopped() const { return state_ == State::Stopped; }
    /// Paused by Pause.
    bool isPaused() const { return state_ == State::Paused; }
    /// Emitting new particles now or after the start delay.
    bool isEmitting() const { return state_ != State::Stopped && emitting_; }
    /// True while the system emits or still has particles: what a recycler polls to know the effect is over.
    bool IsAlive() const { return !isStopped(); }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    /// Live particles.
    int particleCount() const { return int(particles_.size()); }
    /// The live particles, oldest first.
    const std::vector<Particle> &particles() const { return particles_; }

  private:
    enum class State { Stopped, Playing, Paused };

    void Restart();
    void EmitCycleSpan(float from, float to, float stepEnd);
    void EmitOne(float age);
    float Pick(const ParticleRange &range);
    float Duration() const;
    int Room() const;

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    double rateCarry_ = 0.0;
    std::uint32_t playCount_ = 0;
    std::mt19937 random_;
    std::vector<Particle> particles_;
};

} // namespace engine
