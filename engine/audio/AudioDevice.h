// The audio device: source and listener state with playback stepped by the frame loop, over a back end.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string_view>

#include "engine/audio/AudioSourceState.h"

namespace engine {

/// Owns every sound source and the listener, advances playback with real time, and drives a back end.
class AudioDevice {
  public:
    /// The OpenAL device (the named one, or the default when empty); the null device, with one warning line,
    /// when none opens.
    static std::unique_ptr<AudioDevice> Create(const char *deviceName = nullptr);

    virtual ~AudioDevice();

    /// Short name of the back end ("OpenAL" or "null").
    virtual std::string_view backendName() const = 0;

    /// Makes a new silent source with default settings.
    AudioSourceHandle CreateSource();
    /// Removes a source and silences it at once; unknown handles are ignored.
    void DestroySource(AudioSourceHandle handle);
    /// The source's state to read or change (changes are heard from the next Update); null for unknown handles.
    AudioSourceState *Find(AudioSourceHandle handle);
    /// Read-only view of a source's state; null for unknown handles.
    const AudioSourceState *Find(AudioSourceHandle handle) const;
    /// Number of live sources.
    std::size_t SourceCount() const { return sources_.size(); }
    /// Grows whenever a source is removed: a state found by Find stays where it is until then.
    std::uint64_t removals() const { return removals_; }

    /// Starts the source's clip over (a stopped source from where SetTime put it); also ends a pause.
    void Play(AudioSourceHandle handle);
    /// Stops the clip and every one-shot of the source and rewinds it.
    void Stop(AudioSourceHandle handle);
    /// Holds the clip and the one-shots where they are.
    void Pause(AudioSourceHandle handle);
    /// Resumes what Pause held.
    void UnPause(AudioSourceHandle handle);
    /// Plays a clip once over the source's own sound, with its position and settings; ends after its length.
    void PlayOneShot(AudioSourceHandle handle, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Moves the playback position of the source's clip (clamped to the clip).
    void SetTime(AudioSourceHandle handle, double seconds);

    /// The listener (position, orientation, master volume); changes are heard from the next Update.
    AudioListenerState &listener() { return listener_; }

    /// Gain a source is heard with: master volume, source volume, mute, and distance fading by spatial blend.
    float EffectiveGain(const AudioSourceState &source) const;

    /// Advances playback by a real-time step in seconds (unaffected by the time scale) and updates the back end.
    void Update(double realDeltaSeconds);

  protected:
    AudioDevice() = default;

    /// A source was made.
    virtual void OnCreate(AudioSourceHandle /*handle*/) {}
    /// A source is going away; its sound must stop now.
    virtual void OnDestroy(AudioSourceHandle /*handle*/) {}
    /// The source's clip starts (or resumes) at `source.time`.
    virtual void OnStart(AudioSourceHandle /*handle*/, const AudioSourceState & /*source*/) {}
    /// The source's clip stopped or ended; `withShots` also ends its one-shots.
    virtual void OnStop(AudioSourceHandle /*handle*/, bool /*withShots*/) {}
    /// The whole source is held (true) or resumed (false).
    virtual void OnPause(AudioSourceHandle /*handle*/, bool /*paused*/) {}
    /// A one-shot starts on the source.
    virtual void OnOneShot(AudioSourceHandle /*handle*/, const AudioSourceState & /*source*/,
                           const AudioOneShot & /*shot*/) {}
    /// Once per Update while the source sounds (its clip started or a one-shot going), and once more when it falls
    /// silent: bring the back end's view of the source up to date, with its gain. A start or a one-shot places a
    /// silent source afresh.
    virtual void OnSync(AudioSourceHandle /*handle*/, const AudioSourceState & /*source*/, float /*gain*/) {}
    /// Once per Update, after the sources: bring the listener up to date.
    virtual void OnSyncListener(const AudioListenerState & /*listener*/) {}

  private:
    std::map<AudioSourceHandle, AudioSourceState> sources_;
    AudioSourceHandle nextHandle_ = 1;
    std::uint64_t removals_ = 0;
    AudioListenerState listener_;
};

} // namespace engine
