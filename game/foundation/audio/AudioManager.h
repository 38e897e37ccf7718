// The sound service: one-shots on pooled carriers, the three looping channels, and the saved volumes and mutes.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/MonoSingleton.h"
#include <map>
#include <memory>
#include <vector>

namespace game {

class SaveData;

/// Plays every sound of the game. The saved mute flags apply on every play path: a muted effect is never started
/// and a music channel started while music is muted plays at volume 0.
class AudioManager : public MonoSingleton<AudioManager> {
  public:
    /// Game seconds a bird fly-by or duck-call carrier stays in use.
    static constexpr float kLongCarrierSeconds = 15.f;

    /// Clips by member, loaded when the manager is created.
    std::map<AudioType, std::shared_ptr<const engine::AudioClip>> clipDic;
    /// Carrier templates.
    engine::Ref<engine::GameObject> effectClip, effectClip3D, effectClip3D_Bird, bgmClip, playbgmClip, kuaitingClip,
        duckJiaoshengClip;
    /// The channels, made on first use (the duck-call channel is never made here).
    engine::Ref<engine::AudioSource> bgm, playbgm, kuaiting, duckJiaosheng;
    /// Every one-shot source played so far, each once; volume and mute changes reach all of them.
    std::vector<engine::Ref<engine::AudioSource>> effects;

    void Awake() override;

    /// Flat one-shot at the effect volume.
    void PlaySound(AudioType type, float pitch = 1.f);
    /// Flat one-shot at the stage-music volume; none when effects are muted.
    engine::AudioSource *PlaySound_(AudioType type, float pitch = 1.f);
    /// Positional one-shot that follows `at`; registered for the stage exit.
    void PlaySound3D(AudioType type, engine::Transform &at, float pitch = 1.f);
    /// Positional one-shot that stays where `at` was.
    void PlaySound3D2(AudioType type, engine::Transform &at, float pitch = 1.f);
    /// Bird fly-by that follows `at`, kept 15 s; registered for the stage exit.
    void PlaySound3D_Bird(AudioType type, engine::Transform &at, float pitch = 1.f);
    /// Duck call that follows `at`, kept 15 s; registered for the stage exit (the duck is not used).
    void ChangeDuckJiaoshengBgm(AudioType type, engine::GameObject *duck, engine::Transform &at);
    /// Plays a given clip on a flat carrier after `delay` s of game time.
    void PlayLatter(std::shared_ptr<const engine::AudioClip> clip, float delay);

    /// Starts the menu, stage-music and speedboat channels with a member's clip from the start.
    void ChangeBgm(AudioType type);
    void ChangePlayBgm(AudioType type);
    void ChangekuaitingBgm(AudioType type);
    /// Stop / restart the menu channel (a stop: it plays from the start again).
    void PauseBGM();
    void ResumeBGM();
    /// Stops the stage-music channel.
    void PausePlayBGM();
    /// Play / stop the speedboat channel.
    void PlaykuaitingBGM();
    void PausekuaitingBGM();
    /// Play / stop the duck-call channel (never made, so nothing happens).
    void DuckJiaoshengBGM();
    void PuaseDuckJiaoshengBGM();

    /// Saves the effect volume and applies it to every recorded effect (0 while effects are muted).
    void ChangeEffectVolume(float volume);
    /// Saves the effect mute flag and applies it to every recorded effect.
    void MuteEffect(bool mute);
    /// Saves the menu-music volume and applies it to the menu channel (0 while music is muted).
    void ChangeBgmVolume(float volume);
    /// Saves the speedboat volume and applies it to its channel (0 while music is muted).
    void ChangeKuaitingolume(float volume);
    /// Saves the music mute flag and applies it to the three channels.
    void MuteBgm(bool mute);
    /// The clip of a member (none when it is missing).
    std::shared_ptr<const engine::AudioClip> getaudio(AudioType type) const;

  private:
    /// Where a one-shot's carrier goes.
    enum class Place { UnderManager, FollowAt, StayAtUnderManager };
    engine::AudioSource *OneShot(engine::GameObject *carrierTemplate, Place place, engine::Transform *at,
                                 std::shared_ptr<const engine::AudioClip> clip, float pitch, float volume,
                                 bool registerForExit, float keepSeconds);
    engine::AudioSource *Channel(engine::Ref<engine::AudioSource> &channel, engine::GameObject *carrierTemplate);
    void StartChannel(engine::Ref<engine::AudioSource> &channel, engine::GameObject *carrierTemplate, AudioType type,
                      float volume);
    void Record(engine::AudioSource &source);
    /// Gives every recorded effect the saved effect volume, or 0 while effects are muted.
    void ApplyEffectVolume();
    engine::Routine PlayLatterRoutine(std::shared_ptr<const engine::AudioClip> clip, float delay);
    static SaveData &Save();
};

} // namespace game
