/*
 * Mirrors the device's sources in OpenAL. The On... overrides receive each change with a handle,
 * look up its voices and forward the change: one lasting main voice per source and a short-lived
 * voice per one-shot. Clips are uploaded once and cached in buffers_ by address, while the voices
 * using them hold the clip itself. OnSync frees finished one-shots and OnSyncListener frees
 * buffers whose clip is gone, so both must keep being called for resources to be returned.
 */
#include "engine/audio/openal/OpenALAudioDevice.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

/// The OpenAL functions the device calls, each with the library that has it.
#define WILDSHOT_OPENAL_FUNCTIONS(X)                                                                                   \
    X(openal, alcOpenDevice)                                                                                           \
    X(openal, alcCreateContext)                                                                                        \
    X(openal, alcMakeContextCurrent)                                                                                   \
    X(openal, alcDestroyContext)                                                                                       \
    X(openal, alcCloseDevice)                                                                                          \
    X(openal, alcGetString)                                                                                            \
    X(openal, alBufferData)                                                                                            \
    X(openal, alDeleteBuffers)                                                                                         \
    X(openal, alDeleteSources)                                                                                         \
    X(openal, alDistanceModel)                                                                                         \
    X(openal, alGenBuffers)                                                                                            \
    X(openal, alGenSources)                                                                                            \
    X(openal, alGetError)                                                                                              \
    X(openal, alGetSourcei)                                                                                            \
    X(openal, alListenerf)                                                                                             \
    X(openal, alListenerfv)                                                                                            \
    X(openal, alSource3f)                                                                                              \
    X(openal, alSourcePause)                                                                                           \
    X(openal, alSourcePlay)                                                                                            \
    X(openal, alSourceStop)                                                                                            \
    X(openal, alSourcef)                                                                                               \
    X(openal, alSourcefv)                                                                                              \
    X(openal, alSourcei)

/// OpenAL, opened with the first sound device rather than with the program: headless runs and tests play silently
/// and never need it.
struct OpenALLibrary {
    // The function slots are declared before error because members are initialised in declaration
    // order, and the initialiser of error is what fills them.
    WILDSHOT_OPENAL_FUNCTIONS(WILDSHOT_LIBRARY_SLOT)
    // Why no sound can be played; empty when it can.
    std::string error =
        SharedLibrary::Load(WILDSHOT_OPENAL_SONAME, "Audio: the sound library cannot be used",
                            [this](SharedLibrary &openal) { WILDSHOT_OPENAL_FUNCTIONS(WILDSHOT_LIBRARY_BIND) });
};

#undef WILDSHOT_OPENAL_FUNCTIONS

// The library is loaded on the first call and the outcome, failure included, is kept for the rest
// of the run.
const OpenALLibrary &Al() {
    static const OpenALLibrary library;
    return library;
}

constexpr float kLowestPitch = 0.01f;

// The engine is left-handed (+z forward); OpenAL is right-handed.
void ToOpenAL(const glm::vec3 &v, ALfloat out[3]) {
    // Negating z switches handedness: the engine's forward (0, 0, 1) becomes (0, 0, -1), the way
    // an OpenAL listener faces by default.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(const char *deviceName) {
    if (!Al().error.empty()) {
        return nullptr;
    }
    ALCdevice *device = Al().alcOpenDevice(deviceName);
    if (device == nullptr) {
        return nullptr;
    }
    ALCcontext *context = Al().alcCreateContext(device, nullptr);
    // Either step can fail, so the context is destroyed only if it was made, while the device is
    // open in both cases and must be closed.
    if (context == nullptr || Al().alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) {
            Al().alcDestroyContext(context);
        }
        Al().alcCloseDevice(device);
        return nullptr;
    }
    // Distance fading is computed with the engine's own curves; OpenAL only pans.
    Al().alDistanceModel(AL_NONE);
    const ALCchar *name = Al().alcGetString(device, ALC_DEVICE_SPECIFIER);
    Debug::Logf("Audio: OpenAL output \"{}\"", name != nullptr ? name : "");
    return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(device, context));
}

// The order matters: voices go first because OpenAL refuses to delete a buffer that a source still
// uses, and both need the context to be current. The context is then released from use before it
// is destroyed, and the device is closed last.
OpenALAudioDevice::~OpenALAudioDevice() {
    for (auto &[handle, voices] : voices_) {
        Release(voices.main);
        for (Voice &shot : voices.shots) {
            Release(shot);
        }
    }
    for (auto &[clip, buffer] : buffers_) {
        Al().alDeleteBuffers(1, &buffer.id);
    }
    Al().alcMakeContextCurrent(nullptr);
    Al().alcDestroyContext(context_);
    Al().alcCloseDevice(device_);
}

ALuint OpenALAudioDevice::BufferFor(const std::shared_ptr<const AudioClip> &clip) {
    auto it = buffers_.find(clip.get());
    // A matching address is not proof of the same clip, since a new clip can be allocated where a
    // freed one was. The weak pointer settles it: it locks to null once its clip is gone.
    if (it != buffers_.end() && it->second.clip.lock() == clip) {
        return it->second.id;
    }
    if (it != buffers_.end()) {
        // The address belonged to a clip that is gone.
        Al().alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    ALuint id = 0;
    Al().alGenBuffers(1, &id);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL wants the size in bytes while pcm() counts 16-bit samples: one second of stereo at
    // 44100 Hz is 88200 samples, so 176400 bytes.
    Al().alBufferData(id, format, clip->pcm().data(), static_cast<ALsizei>(clip->pcm().size() * sizeof(std::int16_t)),
                      clip->frequency());
    if (Al().alGetError() != AL_NO_ERROR) {
        Debug::LogErrorf("Audio: cannot upload {}", clip->name());
    }
    // The entry is stored even after a failed upload, so the error is logged once per living clip
    // and not at each start.
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

void OpenALAudioDevice::Attach(Voice &voice, const std::shared_ptr<const AudioClip> &clip) {
    // OpenAL rejects a new buffer on a source that is playing or paused, so the voice is stopped
    // first.
    Al().alSourceStop(voice.id);
    Al().alSourcei(voice.id, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    // Holding the clip keeps the weak pointer in buffers_ from expiring, which protects the buffer
    // from the sweep in OnSyncListener while it is attached.
    voice.clip = clip;
}

// A Voice has no destructor that frees its OpenAL source, so this must run before a voice is
// dropped from its list. Detaching the buffer and letting go of the clip allow the buffer to be
// swept later.
void OpenALAudioDevice::Release(Voice &voice) {
    Al().alSourceStop(voice.id);
    Al().alSourcei(voice.id, AL_BUFFER, 0);
    Al().alDeleteSources(1, &voice.id);
    voice.id = 0;
    voice.clip.reset();
}

void OpenALAudioDevice::Place(ALuint id, const AudioSourceState &source, float gain) {
    Al().alSourcef(id, AL_GAIN, gain);
    // OpenAL accepts only positive pitch, so 0 or -1 becomes 0.01, while 1.5 passes unchanged.
    Al().alSourcef(id, AL_PITCH, std::max(source.pitch, kLowestPitch));
    if (source.spatialBlend > 0.0f) {
        ALfloat position[3];
        ToOpenAL(source.position, position);
        // Any blend above 0 uses the world position. The relative flag is written in both branches
        // because the blend can change while the voice plays.
        Al().alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
        Al().alSourcefv(id, AL_POSITION, position);
    } else {
        // A flat source sits on the listener: no panning.
        Al().alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        Al().alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

void OpenALAudioDevice::OnCreate(AudioSourceHandle handle) {
    Voices &voices = voices_[handle];
    Al().alGenSources(1, &voices.main.id);
}

void OpenALAudioDevice::OnDestroy(AudioSourceHandle handle) {
    auto it = voices_.find(handle);
    if (it == voices_.end()) {
        return;
    }
    Release(it->second.main);
    for (Voice &shot : it->second.shots) {
        Release(shot);
    }
    voices_.erase(it);
}

void OpenALAudioDevice::OnStart(AudioSourceHandle handle, const AudioSourceState &source) {
    auto it = voices_.find(handle);
    // A source without a clip has nothing to upload, and BufferFor reads the clip without checking
    // it.
    if (it == voices_.end() || source.clip == nullptr) {
        return;
    }
    Voice &main = it->second.main;
    Attach(main, source.clip);
    Al().alSourcei(main.id, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    Place(main.id, source, EffectiveGain(source));
    // On a voice that is not playing, OpenAL keeps the offset and applies it at the next play, so
    // it is set before alSourcePlay.
    Al().alSourcef(main.id, AL_SEC_OFFSET, static_cast<ALfloat>(source.time));
    Al().alSourcePlay(main.id);
}

void OpenALAudioDevice::OnStop(AudioSourceHandle handle, bool withShots) {
    auto it = voices_.find(handle);
    if (it == voices_.end()) {
        return;
    }
    Voice &main = it->second.main;
    Al().alSourceStop(main.id);
    // Unlike Release, this keeps the OpenAL source for the next OnStart and gives up only the
    // buffer and the clip.
    Al().alSourcei(main.id, AL_BUFFER, 0);
    main.clip.reset();
    // Without this flag the one-shots play on, and OnSync releases each when it ends.
    if (withShots) {
        for (Voice &shot : it->second.shots) {
            Release(shot);
        }
        it->second.shots.clear();
    }
}

void OpenALAudioDevice::OnPause(AudioSourceHandle handle, bool paused) {
    auto it = voices_.find(handle);
    if (it == voices_.end()) {
        return;
    }
    auto apply = [paused](const Voice &voice) {
        ALint state = AL_STOPPED;
        Al().alGetSourcei(voice.id, AL_SOURCE_STATE, &state);
        // The real state is checked because playing a stopped voice would start it from the
        // beginning. Only voices that were held are resumed, and a failed query leaves the state
        // at stopped, so nothing happens.
        if (paused && state == AL_PLAYING) {
            Al().alSourcePause(voice.id);
        } else if (!paused && state == AL_PAUSED) {
            Al().alSourcePlay(voice.id);
        }
    };
    apply(it->second.main);
    for (const Voice &shot : it->second.shots) {
        apply(shot);
    }
}

void OpenALAudioDevice::OnOneShot(AudioSourceHandle handle, const AudioSourceState &source, const AudioOneShot &shot) {
    auto it = voices_.find(handle);
    if (it == voices_.end()) {
        return;
    }
    // Each shot gets its own OpenAL source, so shots overlap each other and the main clip.
    Voice voice;
    Al().alGenSources(1, &voice.id);
    voice.volumeScale = shot.volumeScale;
    Attach(voice, shot.clip);
    // The shot's scale multiplies the source gain, so 0.5 with a scale of 0.8 plays at 0.4. The
    // scale is kept in the voice because OnSync has to apply it again with each new gain.
    Place(voice.id, source, EffectiveGain(source) * shot.volumeScale);
    Al().alSourcePlay(voice.id);
    it->second.shots.push_back(std::move(voice));
}

void OpenALAudioDevice::OnSync(AudioSourceHandle handle, const AudioSourceState &source, float gain) {
    auto it = voices_.find(handle);
    if (it == voices_.end()) {
        return;
    }
    Voices &voices = it->second;
    Place(voices.main.id, source, gain);
    // Looping is sent again here, so a change of the setting reaches a clip that is already
    // playing.
    Al().alSourcei(voices.main.id, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    std::erase_if(voices.shots, [&](Voice &shot) {
        ALint state = AL_STOPPED;
        Al().alGetSourcei(shot.id, AL_SOURCE_STATE, &state);
        // A paused shot reports AL_PAUSED and therefore stays; only a finished one is released and
        // then erased.
        if (state == AL_STOPPED) {
            Release(shot);
            return true;
        }
        Place(shot.id, source, gain * shot.volumeScale);
        return false;
    });
}

void OpenALAudioDevice::OnSyncListener(const AudioListenerState &listener) {
    ALfloat position[3];
    ToOpenAL(listener.position, position);
    // OpenAL takes the orientation as six floats, the forward vector followed by the up vector.
    ALfloat orientation[6];
    ToOpenAL(listener.forward, orientation);
    ToOpenAL(listener.up, orientation + 3);
    Al().alListenerfv(AL_POSITION, position);
    Al().alListenerfv(AL_ORIENTATION, orientation);
    // The master volume is already part of each source's gain.
    Al().alListenerf(AL_GAIN, 1.0f);
    // An expired clip means that no voice holds it any more, so its buffer is attached nowhere and
    // can be deleted.
    std::erase_if(buffers_, [](const auto &entry) {
        if (entry.second.clip.expired()) {
            Al().alDeleteBuffers(1, &entry.second.id);
            return true;
        }
        return false;
    });
}

} // namespace engine
