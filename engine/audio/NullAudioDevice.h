// The silent audio back end.
#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

/// The silent back end: keeps the same state and timing as a real device, for headless runs and tests.
class NullAudioDevice final : public AudioDevice {
  public:
    NullAudioDevice() = default;
    /// Always "null".
    std::string_view backendName() const override { return "null"; }
};

} // namespace engine
