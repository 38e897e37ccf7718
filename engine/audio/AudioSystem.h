// The one audio device of the process, its frame hook, and the registration of the audio types.
#pragma once
#include "engine/audio/AudioDevice.h"
#include <memory>

namespace engine {

/// Which device AudioSystem makes at first use.
enum class AudioBackend {
    Null,    ///< The silent device (headless runs and tests; the default).
    Default, ///< AudioDevice::Create: OpenAL, falling back to the null device.
};

/// Owns the process-wide audio device. It is made at first use, stepped once a frame in real time (after
/// LateUpdate, with the positions of every AudioSource and of the active AudioListener), and kept for the whole run.
class AudioSystem {
  public:
    /// The device; made at first use with the chosen back end.
    static AudioDevice &Device();
    /// True once a device exists (nothing is made).
    static bool HasDevice();
    /// Chooses the back end of the device made at first use (no effect once it exists).
    static void SetBackend(AudioBackend backend);
    /// Replaces the device (tests); sources of the old device are forgotten.
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    /// Installs the frame hook when it is missing (Engine::Reset drops every hook); called by the sources.
    static void EnsureHook();
    /// One frame of audio: syncs sources and the listener, then advances the device by `realDeltaSeconds`.
    static void Step(double realDeltaSeconds);
};

/// Registers AudioSource and AudioListener with the component registry and the AudioClip loader (".wav", ".ogg")
/// with Resources. Safe to call more than once.
void RegisterAudioTypes();

} // namespace engine
