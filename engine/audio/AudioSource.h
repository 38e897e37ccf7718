// A sound source on an object: plays clips through the process-wide audio device at the object's position.
#pragma once
#include "engine/audio/AudioSourceState.h"
#include "engine/core/Behaviour.h"
#include <cstdint>
#include <memory>

namespace engine {

/// Plays a clip (and one-shots) at its object's position. Settings are the plain fields of AudioSourceSettings; they
/// reach the device on every play call and once a frame. Deactivating the object stops the sound; activating it plays
/// again when playOnAwake is set.
class AudioSource : public Behaviour, public AudioSourceSettings {
  public:
    AudioSource();
    ~AudioSource() override;

    /// Plays the clip when the object becomes active.
    bool playOnAwake = true;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("clip", clip);
        f("volume", volume);
        f("pitch", pitch);
        f("loop", loop);
        f("mute", mute);
        f("spatialBlend", spatialBlend);
        f("minDistance", minDistance);
        f("maxDistance", maxDistance);
        f("rolloffMode", rolloffMode);
        f("playOnAwake", playOnAwake);
    }

    /// Starts the clip from its beginning.
    void Play();
    /// Stops the clip and the one-shots and rewinds.
    void Stop();
    /// Holds the sound where it is.
    void Pause();
    /// Resumes what Pause held.
    void UnPause();
    /// Plays a clip once over the source's own sound.
    void PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale = 1.0f);
    /// True while the clip or a one-shot sounds (not while paused).
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;
    /// Moves the playback position of the clip.
    void SetTime(float seconds);
    /// The device source this component drives (made on first use).
    AudioSourceHandle handle();
    /// Copies the settings and the object's world position to the device.
    void Sync();

    void OnEnable() override;
    void OnDisable() override;

  private:
    AudioSourceState *State();
    AudioSourceHandle handle_ = kNoAudioSource;
    std::uint64_t generation_ = 0;
    /// The device's state of handle_, good while the device and its count of removals stay what they were.
    AudioSourceState *held_ = nullptr;
    std::uint64_t heldRemovals_ = 0;
};

/// The ears of the scene: the device's listener follows the first active AudioListener each frame.
class AudioListener : public Behaviour {
  public:
    ~AudioListener() override;
    /// Master gain 0..1 over every source.
    static float volume();
    static void SetVolume(float volume);
    void OnEnable() override;
};

} // namespace engine
