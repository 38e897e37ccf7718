// Plain state of the sound sources and the listener, kept by the audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Names a source owned by an audio device; handles are never reused, so a stale one finds nothing.
using AudioSourceHandle = std::uint64_t;
/// The handle that names no source.
constexpr AudioSourceHandle kNoAudioSource = 0;

/// How a 3D source fades with distance.
enum class AudioRolloffMode {
    Logarithmic, ///< Gain = min distance / distance, held from the max distance on.
    Linear,      ///< Gain falls in a straight line from 1 at the min distance to 0 at the max distance.
};

/// A clip started with PlayOneShot, playing over the source's own clip.
struct AudioOneShot {
    /// The clip being played.
    std::shared_ptr<const AudioClip> clip;
    /// Extra gain of this shot on top of the source volume.
    float volumeScale = 1.0f;
    /// Seconds into the clip.
    double time = 0.0;
};

/// The settings of a sound source, shared by the component that holds them and the device state that plays them.
struct AudioSourceSettings {
    /// The source's own clip (started by Play).
    std::shared_ptr<const AudioClip> clip;
    /// Gain 0..1.
    float volume = 1.0f;
    /// Playback speed factor (also raises the tone); 0 and below hold the sound still.
    float pitch = 1.0f;
    /// Play the clip again from its start when it ends.
    bool loop = false;
    /// Silences the source while it keeps playing.
    bool mute = false;
    /// 0 plays flat (no distance or direction), 1 fully positional.
    float spatialBlend = 0.0f;
    /// Distance up to which a positional source plays at full gain.
    float minDistance = 1.0f;
    /// Distance from which a positional source fades no further.
    float maxDistance = 500.0f;
    /// How a positional source fades between the two distances.
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    /// Copies every setting of `other` (a new setting goes here too); the clip only when it is another one, so the
    /// sync of an unchanged source leaves the clip's count alone.
    void AssignSettings(const AudioSourceSettings &other) {
        if (clip != other.clip)
            clip = other.clip;
        volume = other.volume;
        pitch = other.pitch;
        loop = other.loop;
        mute = other.mute;
        spatialBlend = other.spatialBlend;
        minDistance = other.minDistance;
        maxDistance = other.maxDistance;
        rolloffMode = other.rolloffMode;
    }
};

/// Settings and playback position of one sound source.
struct AudioSourceState : AudioSourceSettings {
    /// World position of the source.
    glm::vec3 position{0.0f};

    /// The own clip has been started and not stopped or ended (still true while paused).
    bool started = false;
    /// Playback is held by Pause.
    bool paused = false;
    /// Seconds into the own clip.
    double time = 0.0;
    /// One-shots still sounding.
    std::vector<AudioOneShot> oneShots;
    /// The device's own: the last update found nothing of this source sounding and told the back end so. A silent
    /// source is passed over from then on; a start or a one-shot places it afresh on the back end.
    bool silenceSynced = false;

    /// True while something of this source is audible-in-principle: its clip or a one-shot, not paused.
    bool isPlaying() const { return !paused && (started || !oneShots.empty()); }
};

/// Where the sound is heard from, and the master gain.
struct AudioListenerState {
    /// World position of the ears.
    glm::vec3 position{0.0f};
    /// Direction the listener faces.
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    /// The listener's up direction.
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    /// Master gain 0..1 over every source.
    float volume = 1.0f;
};

} // namespace engine
