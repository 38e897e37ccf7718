// Shared bookkeeping of AudioSystem and the audio components (internal to engine/audio).
#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class AudioListener;

namespace audio_detail {

/// The device, the live components and the frame hook.
struct SystemState {
    /// The process-wide device, made at first use.
    std::unique_ptr<AudioDevice> device;
    /// Back end of the device made at first use.
    AudioBackend backend = AudioBackend::Null;
    /// Grows whenever the device is replaced, so sources know their handles are stale.
    std::uint64_t generation = 0;
    /// Id of the frame hook, -1 before it is installed.
    int hook = -1;
    /// Every existing AudioSource.
    std::vector<AudioSource *> sources;
    /// Every AudioListener that has been enabled and still exists.
    std::vector<AudioListener *> listeners;
};

/// The one state of the process.
SystemState &State();

} // namespace audio_detail
} // namespace engine
