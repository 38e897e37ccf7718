/*
 * Owns the audio device and drives it once a frame from a Render phase hook. Device() makes the
 * device on demand and raises the generation, by which each AudioSource notices that its handle is
 * stale. Step copies the active sources and one listener to the device and only then advances it.
 * The component lists, the device and the hook id share one state object that outlives static
 * destruction.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <span>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystemState.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace audio_detail {

SystemState &State() {
    // Never freed: sources destroyed during static destruction still find it.
    static SystemState *state = new SystemState();
    return *state;
}

} // namespace audio_detail

using audio_detail::State;

AudioDevice &AudioSystem::Device() {
    auto &s = State();
    if (!s.device) {
        if (s.backend == AudioBackend::Default)
            s.device = AudioDevice::Create();
        else
            s.device = std::make_unique<NullAudioDevice>();
        ++s.generation;
    }
    EnsureHook();
    return *s.device;
}

bool AudioSystem::HasDevice() { return static_cast<bool>(State().device); }

void AudioSystem::SetBackend(AudioBackend backend) { State().backend = backend; }

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    auto &s = State();
    // A null device is allowed here: the next Device() call then makes one from the chosen back
    // end and raises the generation again.
    s.device = std::move(device);
    ++s.generation;
}

void AudioSystem::EnsureHook() {
    auto &s = State();
    // A stored id alone is not enough, since the engine may have dropped the hook; asking the
    // engine keeps repeated calls from adding a second one.
    if (s.hook >= 0 && Engine::HasHook(s.hook))
        return;
    s.hook = Engine::AddHook(
        Phase::Render, [] { Step(Time::unscaledDeltaTime()); }, "audio");
}

void AudioSystem::Step(double realDeltaSeconds) {
    auto &s = State();
    // Stepping never creates a device, so a run that uses no sound stays without one.
    if (!s.device)
        return;
    // A sync reaches no game code, so the list stays as it is meanwhile (and is walked by index even so).
    for (size_t i = 0; i < s.sources.size(); ++i) {
        AudioSource *source = s.sources[i];
        if (source->isActiveAndEnabled())
            source->Sync();
    }
    // Listeners stand in the order they were first enabled, and disabled ones keep their place. An
    // earlier listener therefore takes over again once it is re-enabled.
    for (AudioListener *listener : s.listeners) {
        if (!listener->isActiveAndEnabled())
            continue;
        Transform &t = listener->transform();
        AudioListenerState &state = s.device->listener();
        state.position = t.position();
        state.forward = t.forward();
        state.up = t.up();
        break;
    }
    s.device->Update(realDeltaSeconds);
}

float AudioListener::volume() { return AudioSystem::Device().listener().volume; }

void AudioListener::SetVolume(float volume) { AudioSystem::Device().listener().volume = volume; }

void AudioListener::OnEnable() {
    auto &l = State().listeners;
    // Enabling again after a disable finds the listener still listed, so it must not be added
    // twice.
    if (std::find(l.begin(), l.end(), this) == l.end())
        l.push_back(this);
    AudioSystem::EnsureHook();
}

void RegisterAudioTypes() {
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const ResourceSource &src) {
        std::string bytes = src.ReadBytes();
        auto clip = AudioClip::Decode(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()),
            src.path);
        // Decoding reports failure as null, which is turned into the exception for a failed load.
        if (!clip)
            throw ResourceLoadError("not a readable sound file");
        return std::const_pointer_cast<AudioClip>(clip);
    });
}

} // namespace engine
