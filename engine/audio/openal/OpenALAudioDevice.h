// The audio back end on OpenAL Soft.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioDevice.h"

namespace engine {

/// Plays the device's sources through OpenAL: one OpenAL source per sound source plus one per sounding one-shot.
class OpenALAudioDevice final : public AudioDevice {
  public:
    /// Opens the named output (the default one when null); null when no device or context can be made.
    static std::unique_ptr<OpenALAudioDevice> Open(const char *deviceName);
    ~OpenALAudioDevice() override;

    /// Always "OpenAL".
    std::string_view backendName() const override { return "OpenAL"; }

  protected:
    void OnCreate(AudioSourceHandle handle) override;
    void OnDestroy(AudioSourceHandle handle) override;
    void OnStart(AudioSourceHandle handle, const AudioSourceState &source) override;
    void OnStop(AudioSourceHandle handle, bool withShots) override;
    void OnPause(AudioSourceHandle handle, bool paused) override;
    void OnOneShot(AudioSourceHandle handle, const AudioSourceState &source, const AudioOneShot &shot) override;
    void OnSync(AudioSourceHandle handle, const AudioSourceState &source, float gain) override;
    void OnSyncListener(const AudioListenerState &listener) override;

  private:
    /// An OpenAL source with the clip its buffer came from (kept alive while attached).
    struct Voice {
        ALuint id = 0;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
    };
    /// The OpenAL side of one sound source.
    struct Voices {
        Voice main;
        std::vector<Voice> shots;
    };
    /// An uploaded clip.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };

    OpenALAudioDevice(ALCdevice *device, ALCcontext *context) : device_(device), context_(context) {}
    ALuint BufferFor(const std::shared_ptr<const AudioClip> &clip);
    void Attach(Voice &voice, const std::shared_ptr<const AudioClip> &clip);
    static void Place(ALuint id, const AudioSourceState &source, float gain);
    static void Release(Voice &voice);

    ALCdevice *device_;
    ALCcontext *context_;
    std::unordered_map<AudioSourceHandle, Voices> voices_;
    std::unordered_map<const AudioClip *, Buffer> buffers_;
};

} // namespace engine
