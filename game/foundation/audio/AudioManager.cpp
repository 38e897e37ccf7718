/*
 * Plays effects and music through audio sources on pooled carrier objects. Waking loads the
 * carrier templates and one clip per audio type, so it must come before any play call. An effect
 * takes a carrier from the pool, sets up its source, records it and schedules the carrier's
 * return, while a music channel takes one carrier on first use and keeps it. Volumes and mute
 * flags live in the save data: play calls read them there, and the setters write them first and
 * then update the sources already known.
 */
#include "game/foundation/audio/AudioManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "game/foundation/core/AssetManager.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/core/StageControllerLookup.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/SaveData.h"

namespace game {

namespace {

// A missing carrier is logged once here and stays null. The play methods test for that, so the
// sound is skipped instead of failing later.
engine::Ref<engine::GameObject> LoadCarrier(const char *name) {
    const std::string path = std::string(GameDefines::PREFAB_DIRECTORY_SOUND) + name;
    auto carrier = AssetManager::LoadAssetsFormResource<engine::GameObject>(path);
    if (!carrier)
        engine::Debug::LogErrorf("AudioManager: no sound carrier \"{}\"", path);
    return carrier;
}

} // namespace

SaveData &AudioManager::Save() { return *SaveData::Instance(); }

void AudioManager::Awake() {
    effects.clear();
    effectClip = LoadCarrier("EffectClip");
    effectClip3D = LoadCarrier("EffectClip3d");
    effectClip3D_Bird = LoadCarrier("EffectClip3d_Bird");
    bgmClip = LoadCarrier("BgmClip");
    // Stage music shares the menu music's template, yet each channel takes its own carrier from
    // the pool, so the two play and change volume independently.
    playbgmClip = bgmClip;
    kuaitingClip = LoadCarrier("kuaitingClip");
    duckJiaoshengClip = LoadCarrier("duckJiaoshengClip");
    // Relies on the audio type values running without gaps from 0 to kAudioTypeCount - 1, and on
    // each name matching its asset's file name.
    for (int i = 0; i < kAudioTypeCount; ++i) {
        const auto type = static_cast<AudioType>(i);
        const std::string path = std::string(GameDefines::AUDIO_DIRECTORY) + std::string(AudioTypeName(type));
        clipDic[type] = AssetManager::LoadAssetsFormResource<engine::AudioClip>(path);
    }
}

std::shared_ptr<const engine::AudioClip> AudioManager::getaudio(AudioType type) const {
    auto it = clipDic.find(type);
    return it == clipDic.end() ? nullptr : it->second;
}

// Pooled carriers bring the same source back again and again, so it is added only if absent. Dead
// references are dropped first, which keeps the list from growing with destroyed carriers.
void AudioManager::Record(engine::AudioSource &source) {
    std::erase_if(effects, [](const engine::Ref<engine::AudioSource> &s) { return !s; });
    if (std::none_of(effects.begin(), effects.end(), [&](const auto &s) { return s.Get() == &source; })) {
        effects.emplace_back(&source);
    }
}

// Common path of the one-shot effects; callers test the mute flag first. The place decides which
// pool call is used, and the two positional places dereference the given transform, so it may be
// null only for UnderManager. The result is null when the template, its audio source or the clip
// is missing.
engine::AudioSource *AudioManager::OneShot(engine::GameObject *carrierTemplate, Place place, engine::Transform *at,
                                           std::shared_ptr<const engine::AudioClip> clip, float pitch, float volume,
                                           bool registerForExit, float keepSeconds) {
    if (!carrierTemplate)
        return nullptr;
    GameObjectPool &pool = GameObjectPool::Instance();
    engine::GameObject *carrier = nullptr;
    switch (place) {
    case Place::UnderManager:
        carrier = pool.CreateObject(*carrierTemplate, transform());
        break;
    case Place::FollowAt:
        carrier = pool.CreateObject(*carrierTemplate, transform(), *at);
        break;
    case Place::StayAtUnderManager:
        carrier = pool.CreateObject2(*carrierTemplate, transform(), *at);
        break;
    }
    if (registerForExit) {
        if (IStageController *gm = FindStageController())
            gm->KeepVoiceCarrier(*carrier);
    }
    engine::AudioSource *source = carrier->GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Debug::LogErrorf("AudioManager: the carrier \"{}\" has no audio source", carrierTemplate->name());
        pool.CloseGameObjectImmediately(carrier);
        return nullptr;
    }
    if (!clip) {
        // A missing clip plays nothing and gives its carrier back at once.
        pool.CloseGameObjectImmediately(carrier);
        return nullptr;
    }
    // The carrier may come back from an earlier sound, so clip, pitch and volume are all set again
    // before playing.
    source->clip = clip;
    source->pitch = pitch;
    source->volume = volume;
    source->Play();
    Record(*source);
    // A negative keepSeconds means the clip's own length: with -1 a clip of 2.5 seconds holds its
    // carrier for 2.5 seconds, while the bird and duck calls pass 15.
    pool.CloseGameObjectDelay(carrier, keepSeconds >= 0 ? keepSeconds : static_cast<float>(clip->length()));
    return source;
}

// Mute is tested before anything is taken from the pool, so a muted effect costs no carrier.
void AudioManager::PlaySound(AudioType type, float pitch) {
    if (Save().MuteEffect())
        return;
    OneShot(effectClip.Get(), Place::UnderManager, nullptr, getaudio(type), pitch, Save().EffectVolume(), false, -1);
}

// The returned source sits on a pooled carrier that goes back after the clip's length. Use it only
// while the sound plays, since later it may be playing something else.
engine::AudioSource *AudioManager::PlaySound_(AudioType type, float pitch) {
    if (Save().MuteEffect())
        return nullptr;
    return OneShot(effectClip.Get(), Place::UnderManager, nullptr, getaudio(type), pitch, Save().PlayBGMVolume(), false,
                   -1);
}

void AudioManager::PlaySound3D(AudioType type, engine::Transform &at, float pitch) {
    if (Save().MuteEffect())
        return;
    OneShot(effectClip3D.Get(), Place::FollowAt, &at, getaudio(type), pitch, Save().EffectVolume(), true, -1);
}

// Unlike PlaySound3D, the carrier is not handed to the stage controller, so it simply returns to
// the pool after the clip's length.
void AudioManager::PlaySound3D2(AudioType type, engine::Transform &at, float pitch) {
    if (Save().MuteEffect())
        return;
    OneShot(effectClip3D.Get(), Place::StayAtUnderManager, &at, getaudio(type), pitch, Save().EffectVolume(), false,
            -1);
}

void AudioManager::PlaySound3D_Bird(AudioType type, engine::Transform &at, float pitch) {
    if (Save().MuteEffect())
        return;
    OneShot(effectClip3D_Bird.Get(), Place::FollowAt, &at, getaudio(type), pitch, Save().EffectVolume(), true,
            kLongCarrierSeconds);
}

// Always plays at normal pitch, and uses the same long carrier time as the bird sounds.
void AudioManager::ChangeDuckJiaoshengBgm(AudioType type, engine::GameObject * /*duck*/, engine::Transform &at) {
    if (Save().MuteEffect())
        return;
    OneShot(duckJiaoshengClip.Get(), Place::FollowAt, &at, getaudio(type), 1.f, Save().EffectVolume(), true,
            kLongCarrierSeconds);
}

void AudioManager::PlayLatter(std::shared_ptr<const engine::AudioClip> clip, float delay) {
    StartCoroutine(PlayLatterRoutine(std::move(clip), delay));
}

// The clip is taken by value so that the coroutine keeps it alive through the wait.
engine::Routine AudioManager::PlayLatterRoutine(std::shared_ptr<const engine::AudioClip> clip, float delay) {
    co_await engine::WaitForSeconds(delay);
    // Tested after the wait and not before, so muting effects during the delay still cancels the
    // sound.
    if (Save().MuteEffect() || !effectClip || !clip)
        co_return;
    GameObjectPool &pool = GameObjectPool::Instance();
    engine::GameObject *carrier = pool.CreateObject(*effectClip, transform());
    engine::AudioSource *source = carrier->GetComponent<engine::AudioSource>();
    if (!source) {
        pool.CloseGameObjectImmediately(carrier);
        co_return;
    }
    source->clip = clip; // volume and pitch stay as the carrier's last use left them
    source->Play();
    Record(*source);
    pool.CloseGameObjectDelay(carrier, static_cast<float>(clip->length()));
}

// Returns the channel's source, creating it on first use. No return to the pool is scheduled, so
// the carrier stays with the channel. If the reference is empty, the next start takes a new
// carrier.
engine::AudioSource *AudioManager::Channel(engine::Ref<engine::AudioSource> &channel,
                                           engine::GameObject *carrierTemplate) {
    if (channel)
        return channel.Get();
    if (!carrierTemplate)
        return nullptr;
    engine::GameObject *carrier = GameObjectPool::Instance().CreateObject(*carrierTemplate, transform());
    channel = carrier->GetComponent<engine::AudioSource>();
    if (!channel)
        engine::Debug::LogErrorf("AudioManager: the carrier \"{}\" has no audio source", carrierTemplate->name());
    return channel.Get();
}

// While music is muted the channel still plays, only at volume 0, so unmuting makes it heard
// without a restart. Stop comes before Play so that the new clip begins from its start even if the
// channel was running.
void AudioManager::StartChannel(engine::Ref<engine::AudioSource> &channel, engine::GameObject *carrierTemplate,
                                AudioType type, float volume) {
    engine::AudioSource *source = Channel(channel, carrierTemplate);
    if (!source)
        return;
    source->clip = getaudio(type);
    source->volume = Save().MuteBgm() ? 0.f : volume;
    source->Stop();
    source->Play();
}

void AudioManager::ChangeBgm(AudioType type) { StartChannel(bgm, bgmClip.Get(), type, Save().BgmVolume()); }

void AudioManager::ChangePlayBgm(AudioType type) {
    StartChannel(playbgm, playbgmClip.Get(), type, Save().PlayBGMVolume());
}

void AudioManager::ChangekuaitingBgm(AudioType type) {
    StartChannel(kuaiting, kuaitingClip.Get(), type, Save().KuaitingVolume());
}

void AudioManager::PauseBGM() {
    if (bgm)
        bgm->Stop();
}

void AudioManager::ResumeBGM() {
    if (bgm)
        bgm->Play();
}

void AudioManager::PausePlayBGM() {
    if (playbgm)
        playbgm->Stop();
}

void AudioManager::PlaykuaitingBGM() {
    if (kuaiting)
        kuaiting->Play();
}

void AudioManager::PausekuaitingBGM() {
    if (kuaiting)
        kuaiting->Stop();
}

void AudioManager::DuckJiaoshengBGM() {
    if (duckJiaosheng)
        duckJiaosheng->Play();
}

void AudioManager::PuaseDuckJiaoshengBGM() {
    if (duckJiaosheng)
        duckJiaosheng->Stop();
}

// Reaches sources whose sound has already ended as well, which does no harm because the next
// one-shot sets its own volume. With a saved volume of 0.6, muting sets 0 and unmuting brings back
// 0.6.
void AudioManager::ApplyEffectVolume() {
    const float heard = Save().MuteEffect() ? 0.f : Save().EffectVolume();
    for (auto &s : effects) {
        if (s)
            s->volume = heard;
    }
}

// The save comes first because ApplyEffectVolume reads the value back from the save data.
void AudioManager::ChangeEffectVolume(float volume) {
    Save().EffectVolume(volume);
    ApplyEffectVolume();
}

// Running effects are silenced and not stopped, so unmuting lets the rest of them be heard; new
// ones are not started while muted.
void AudioManager::MuteEffect(bool mute) {
    Save().MuteEffect(mute);
    ApplyEffectVolume();
}

void AudioManager::ChangeBgmVolume(float volume) {
    Save().BgmVolume(volume);
    if (bgm)
        bgm->volume = Save().MuteBgm() ? 0.f : volume;
}

void AudioManager::ChangeKuaitingolume(float volume) {
    Save().KuaitingVolume(volume);
    if (kuaiting)
        kuaiting->volume = Save().MuteBgm() ? 0.f : volume;
}

// Writes only the flag and leaves the three saved volumes alone, which is how unmuting can restore
// each channel to its own level. Channels not yet made are skipped and pick up the flag when they
// start.
void AudioManager::MuteBgm(bool mute) {
    Save().MuteBgm(mute);
    if (bgm)
        bgm->volume = mute ? 0.f : Save().BgmVolume();
    if (playbgm)
        playbgm->volume = mute ? 0.f : Save().PlayBGMVolume();
    if (kuaiting)
        kuaiting->volume = mute ? 0.f : Save().KuaitingVolume();
}

} // namespace game
