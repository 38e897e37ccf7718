/*
 * Keeps the playback clock for every source and mirrors it to a back end through the On... hooks.
 * The control calls change the stored state first and then notify the hook, while edits made
 * through Find or listener() reach the back end at the next Update. Update moves clips and
 * one-shots forward, ends those that run out, and then syncs each sounding source with its
 * computed gain. The listener is synced last.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/openal/OpenALAudioDevice.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

/// Gain of a fully positional source at a distance.
float DistanceGain(const AudioSourceState &s, float distance) {
    // Raising the maximum to at least the minimum keeps the clamp valid. With distances 2 to 10
    // and a source at 6, linear mode gives 1 - 4/8 = 0.5 and the other mode gives 2/6, about 0.33.
    const float minDistance = std::max(s.minDistance, 0.0f);
    const float maxDistance = std::max(s.maxDistance, minDistance);
    const float d = std::clamp(distance, minDistance, maxDistance);
    if (s.rolloffMode == AudioRolloffMode::Linear) {
        if (maxDistance <= minDistance) {
            return 1.0f;
        }
        return 1.0f - (d - minDistance) / (maxDistance - minDistance);
    }
    // Inside the minimum distance the ratio is 1. The test for zero avoids dividing by it when the
    // minimum is 0 and the source sits on the listener.
    return d > 0.0f ? std::min(1.0f, minDistance / d) : 1.0f;
}

} // namespace

AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Create(const char *deviceName) {
    if (auto device = OpenALAudioDevice::Open(deviceName)) {
        return device;
    }
    Debug::LogWarning("Audio: no sound device could be opened; playing silently");
    return std::make_unique<NullAudioDevice>();
}

AudioSourceHandle AudioDevice::CreateSource() {
    const AudioSourceHandle handle = nextHandle_++;
    sources_.emplace(handle, AudioSourceState{});
    OnCreate(handle);
    return handle;
}

void AudioDevice::DestroySource(AudioSourceHandle handle) {
    // An unknown or already removed handle leaves the counter alone, so holders of Find pointers
    // look them up again only after a real removal.
    if (sources_.erase(handle) != 0) {
        ++removals_;
        OnDestroy(handle);
    }
}

AudioSourceState *AudioDevice::Find(AudioSourceHandle handle) {
    auto it = sources_.find(handle);
    return it != sources_.end() ? &it->second : nullptr;
}

const AudioSourceState *AudioDevice::Find(AudioSourceHandle handle) const {
    auto it = sources_.find(handle);
    return it != sources_.end() ? &it->second : nullptr;
}

void AudioDevice::Play(AudioSourceHandle handle) {
    AudioSourceState *s = Find(handle);
    if (s == nullptr) {
        return;
    }
    // The hold ends even when there is no clip to start, because one-shots on the source were held
    // too.
    const bool wasPaused = s->paused;
    s->paused = false;
    if (wasPaused) {
        OnPause(handle, false);
    }
    if (s->clip == nullptr) {
        return;
    }
    // A running or held clip starts over; a stopped one starts where SetTime put it.
    if (s->started || s->time >= s->clip->length()) {
        // SetTime may park a stopped clip exactly at its end; starting there would finish at once,
        // so it goes back to the beginning.
        s->time = 0.0;
    }
    s->started = true;
    OnStart(handle, *s);
}

void AudioDevice::Stop(AudioSourceHandle handle) {
    AudioSourceState *s = Find(handle);
    if (s == nullptr) {
        return;
    }
    s->started = false;
    s->paused = false;
    s->time = 0.0;
    s->oneShots.clear();
    // Passing true ends the one-shots as well; a clip that runs out in Update passes false and
    // lets them ring on.
    OnStop(handle, true);
}

void AudioDevice::Pause(AudioSourceHandle handle) {
    AudioSourceState *s = Find(handle);
    if (s == nullptr || s->paused) {
        return;
    }
    s->paused = true;
    OnPause(handle, true);
}

void AudioDevice::UnPause(AudioSourceHandle handle) {
    AudioSourceState *s = Find(handle);
    if (s == nullptr || !s->paused) {
        return;
    }
    s->paused = false;
    OnPause(handle, false);
}

void AudioDevice::PlayOneShot(AudioSourceHandle handle, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    AudioSourceState *s = Find(handle);
    if (s == nullptr || clip == nullptr || clip->samples() == 0) {
        return;
    }
    // A shot added to a paused source stays at time 0 until the pause ends, since Update advances
    // nothing while paused.
    s->oneShots.push_back(AudioOneShot{std::move(clip), volumeScale, 0.0});
    OnOneShot(handle, *s, s->oneShots.back());
}

void AudioDevice::SetTime(AudioSourceHandle handle, double seconds) {
    AudioSourceState *s = Find(handle);
    if (s == nullptr || s->clip == nullptr) {
        return;
    }
    s->time = std::clamp(seconds, 0.0, s->clip->length());
    if (s->started) {
        // A running clip has to be started again at the new position, and the hold is then
        // repeated so that seeking does not resume a paused source.
        OnStart(handle, *s);
        if (s->paused) {
            OnPause(handle, true);
        }
    }
}

float AudioDevice::EffectiveGain(const AudioSourceState &source) const {
    if (source.mute) {
        return 0.0f;
    }
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    float gain = std::clamp(source.volume, 0.0f, 1.0f) * std::clamp(listener_.volume, 0.0f, 1.0f);
    if (blend > 0.0f) {
        const float fade = DistanceGain(source, glm::distance(source.position, listener_.position));
        // Blends between unfaded and fully faded sound: a blend of 0.5 with a fade of 0.4 gives
        // 0.5 + 0.2 = 0.7. A one-shot's own volume scale is not included here.
        gain *= (1.0f - blend) + blend * fade;
    }
    return gain;
}

void AudioDevice::Update(double realDeltaSeconds) {
    // A negative step counts as zero, so playback never runs backwards.
    const double step = std::max(realDeltaSeconds, 0.0);
    for (auto &[handle, s] : sources_) {
        if (!s.started && s.oneShots.empty()) {
            // No clip of it moves on and nothing of it is heard: one sync tells the back end so, the rest is the same.
            if (s.silenceSynced)
                continue;
            s.silenceSynced = true;
        } else {
            s.silenceSynced = false;
        }
        if (!s.paused) {
            const double advance = step * std::max(s.pitch, 0.0f);
            if (s.started && s.clip != nullptr) {
                const double length = s.clip->length();
                s.time += advance;
                if (s.time >= length) {
                    if (s.loop && length > 0.0) {
                        // The remainder keeps the overshoot, even across several loops: a 2 second
                        // clip reaching 4.5 continues at 0.5.
                        s.time = std::fmod(s.time, length);
                    } else {
                        s.started = false;
                        s.time = 0.0;
                        OnStop(handle, false);
                    }
                }
            }
            for (AudioOneShot &shot : s.oneShots) {
                shot.time += advance;
            }
            // Shots are dropped only after advancing, so one that ends in this step is already
            // gone when the source is synced.
            std::erase_if(s.oneShots, [](const AudioOneShot &shot) { return shot.time >= shot.clip->length(); });
        }
        OnSync(handle, s, EffectiveGain(s));
    }
    OnSyncListener(listener_);
}

} // namespace engine
