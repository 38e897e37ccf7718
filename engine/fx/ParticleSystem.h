// A particle effect as a component: plays on enable, simulates in game time each frame.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/fx/ParticleSimulation.h"
#include "engine/render/Billboards.h"
#include "engine/render/Texture.h"

namespace engine {

/// How an effect's particles are drawn: camera-facing sprites whose colour and size change over their life.
struct ParticleLook {
    /// Draws the particles at all (an effect can simulate only).
    bool visible = true;
    /// The built-in sprite, unless a texture is given.
    BillboardSprite sprite = BillboardSprite::Soft;
    std::shared_ptr<Texture> texture;
    BillboardBlend blend = BillboardBlend::Alpha;
    /// What the particle's colour is multiplied by at the end of its life (from white at its birth): fading out by
    /// default.
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Size at the end of life as a share of the start size (growing smoke above 1, shrinking sparks below).
    float endSize = 1.0f;
    /// Turns of each particle per second, in degrees about the view axis.
    float spin = 0.0f;
    template <class F> void Fields(F &f) {
        f("visible", visible);
        f("sprite", sprite);
        f("texture", texture);
        f("blend", blend);
        f("endColor", endColor);
        f("endSize", endSize);
        f("spin", spin);
    }
};

/// A particle effect on an object. Play, Stop, Clear, Pause and IsAlive reach the systems on active child objects
/// too unless told otherwise; the state queries are this system's own. Particles live in the object's space.
class ParticleSystem : public Behaviour, public BillboardSource {
  public:
    const char *TypeName() const override { return "ParticleSystem"; }
    ~ParticleSystem() override;

    /// How the particles are drawn.
    ParticleLook look;

    /// The designer settings (duration, looping, emission, start values, ...).
    ParticleSettings &main() { return simulation_.settings; }
    const ParticleSettings &main() const { return simulation_.settings; }

    /// Starts, resumes or restarts emission.
    void Play(bool withChildren = true);
    /// Stops emitting; particles live out their lives, or are cleared.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes live particles.
    void Clear(bool withChildren = true);
    /// Freezes the effect.
    void Pause(bool withChildren = true);
    /// Emits count particles at once.
    void Emit(int count) { simulation_.Emit(count); }
    /// True while this system (or one on an active child) emits or has particles.
    bool IsAlive(bool withChildren = true) const;

    /// Playing (emitting or with particles left).
    bool isPlaying() const { return simulation_.isPlaying(); }
    /// Stopped: nothing emitted and nothing left.
    bool isStopped() const { return simulation_.isStopped(); }
    /// Paused.
    bool isPaused() const { return simulation_.isPaused(); }
    /// Emitting now.
    bool isEmitting() const { return simulation_.isEmitting(); }
    /// Seconds into the current cycle.
    float time() const { return simulation_.time(); }
    /// Live particles.
    int particleCount() const { return simulation_.particleCount(); }
    /// The live particles.
    const std::vector<Particle> &particles() const { return simulation_.particles(); }

    /// Plays when the object becomes active.
    bool playOnAwake = true;
    /// Simulates in unscaled time (keeps going in slow motion and at time scale 0).
    bool useUnscaledTime = false;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("main", simulation_.settings);
        f("playOnAwake", playOnAwake);
        f("useUnscaledTime", useUnscaledTime);
        f("look", look);
    }

    /// The live particles as billboards in world space (colour and size over life, scaled with the object).
    void CollectBillboards(const CameraView &view, std::vector<Billboard> &out) const override;
    const GameObject &BillboardObject() const override { return gameObject(); }

    /// Plays when playOnAwake is set, and is drawn from then on.
    void OnEnable() override;
    /// Stops and clears: a deactivated effect starts over when it is shown again.
    void OnDisable() override;
    /// Advances the simulation by the frame's time.
    void Update() override;

  private:
    template <class F> void ForEach(bool withChildren, F &&f);

    ParticleSimulation simulation_;
};

} // namespace engine
