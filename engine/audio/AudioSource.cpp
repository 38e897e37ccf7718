/*
 * Ties a sound component to a source on the process-wide audio device. Constructor and destructor
 * keep the component in the shared list that AudioSystem::Step walks each frame. Play, PlayOneShot
 * and SetTime first push the settings through Sync, then address the device by handle(), which
 * makes a device source when the old one is missing or stale. A handle counts only together with
 * the generation it was made under.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioSystemState.h"
#include "engine/core/Transform.h"

namespace engine {

AudioSource::AudioSource() { audio_detail::State().sources.push_back(this); }

AudioSource::~AudioSource() {
    auto &s = audio_detail::State();
    std::erase(s.sources, this);
    // A handle from an earlier generation belongs to a replaced device, so it is not passed to the
    // current one.
    if (handle_ != kNoAudioSource && s.device && generation_ == s.generation)
        s.device->DestroySource(handle_);
}

AudioSourceHandle AudioSource::handle() {
    AudioDevice &device = AudioSystem::Device();
    auto &s = audio_detail::State();
    // Device() has to run before this test, because making the device raises the generation: on
    // first use it goes from 0 to 1, and 1 is what gets stored.
    if (handle_ == kNoAudioSource || generation_ != s.generation || !device.Find(handle_)) {
        handle_ = device.CreateSource();
        generation_ = s.generation;
        held_ = nullptr;
    }
    return handle_;
}

AudioSourceState *AudioSource::State() {
    const auto &s = audio_detail::State();
    // The held pointer skips the lookup in the per-frame sync; a new device or any removal makes
    // it suspect, so it is fetched again.
    if (held_ && s.device && generation_ == s.generation && heldRemovals_ == s.device->removals())
        return held_;
    AudioDevice &device = AudioSystem::Device();
    const AudioSourceHandle h = handle();
    held_ = device.Find(h);
    heldRemovals_ = device.removals();
    return held_;
}

void AudioSource::Sync() {
    AudioSourceState *state = State();
    if (!state)
        return;
    state->AssignSettings(*this);
    if (IsAttached())
        state->position = transform().position();
}

void AudioSource::Play() {
    Sync();
    AudioSystem::Device().Play(handle());
}

void AudioSource::Stop() {
    // A source that was never used has nothing to stop, so disabling it does not create a device.
    if (handle_ == kNoAudioSource)
        return;
    AudioSystem::Device().Stop(handle());
}

void AudioSource::Pause() { AudioSystem::Device().Pause(handle()); }

void AudioSource::UnPause() { AudioSystem::Device().UnPause(handle()); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
    if (!shot)
        return;
    Sync();
    AudioSystem::Device().PlayOneShot(handle(), std::move(shot), volumeScale);
}

bool AudioSource::isPlaying() const {
    auto &s = audio_detail::State();
    if (handle_ == kNoAudioSource || !s.device || generation_ != s.generation)
        return false;
    const AudioSourceState *state = static_cast<const AudioDevice &>(*s.device).Find(handle_);
    return state && state->isPlaying();
}

float AudioSource::time() const {
    auto &s = audio_detail::State();
    if (handle_ == kNoAudioSource || !s.device || generation_ != s.generation)
        return 0.0f;
    const AudioSourceState *state = static_cast<const AudioDevice &>(*s.device).Find(handle_);
    return state ? static_cast<float>(state->time) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    Sync();
    AudioSystem::Device().SetTime(handle(), seconds);
}

void AudioSource::OnEnable() {
    AudioSystem::EnsureHook();
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioListener::~AudioListener() { std::erase(audio_detail::State().listeners, this); }

} // namespace engine
