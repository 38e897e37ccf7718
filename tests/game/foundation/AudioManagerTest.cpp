/*
 * Tests AudioManager's one-shot effects and its looping music channels. One-shots play on carrier
 * objects taken from GameObjectPool, and the tests find a carrier through the pool's list for its
 * template name. A table of sound forms drives the shared checks on placement, volume,
 * registration with GameManager and return to the pool. The music tests work on the bgm, playbgm
 * and kuaiting channels and on the volumes and mute flags kept in SaveData.
 */
#include "game/foundation/audio/AudioManager.h"

#include <functional>
#include <string>

#include "FoundationTestSupport.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/stage/GameManager.h"

namespace game {
namespace {

class AudioManagerTest : public testing::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        SaveData &save = *SaveData::Instance();
        // The four volumes differ on purpose: a source's volume then tells which setting it was
        // played at.
        save.EffectVolume(0.7f);
        save.PlayBGMVolume(0.5f);
        save.BgmVolume(0.8f);
        save.KuaitingVolume(0.4f);
        stage = &engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        target = &engine::GameObject::Create("duck");
        // Away from the origin, so a carrier placed at the target can be told from one left at the
        // manager, where z is 0.
        target->transform().SetPosition({4, 0, 9});
    }
    AudioManager &audio() { return AudioManager::Instance(); }
    /// The carrier handed out last for a template name, or null.
    engine::GameObject *LastCarrier(const std::string &name) {
        auto &list = GameObjectPool::Instance().gameObjectPool[name];
        // The null result also serves the mute test, as proof that no carrier was taken from the
        // pool.
        return list.empty() ? nullptr : list.back().Get();
    }
    GameManager *stage = nullptr;
    engine::GameObject *target = nullptr;
};

// One way of starting a one-shot, with the state its carrier must show right after the call.
struct SoundForm {
    const char *name;
    std::function<void(AudioManager &, engine::Transform &)> play;
    const char *carrier;
    bool followsTarget; // else under the manager
    float volume;       // the saved volume it plays at
    bool registered;    // listed for the stage exit
    float keepSeconds;  // game seconds in use; 0: the clip's length
};

// PlaySound and PlaySound_ share a template but not a volume: 0.7 is the effect setting, 0.5 the
// stage music setting. PlaySound3D2 differs from PlaySound3D in staying under the manager and out
// of the stage list.
const SoundForm kForms[] = {
    {"PlaySound", [](AudioManager &a, engine::Transform &) { a.PlaySound(AudioType::按钮点击, 1.2f); }, "EffectClip",
     false, 0.7f, false, 0},
    {"PlaySound_", [](AudioManager &a, engine::Transform &) { a.PlaySound_(AudioType::按钮点击, 1.2f); }, "EffectClip",
     false, 0.5f, false, 0},
    {"PlaySound3D", [](AudioManager &a, engine::Transform &t) { a.PlaySound3D(AudioType::鱼落水, t, 1.2f); },
     "EffectClip3d", true, 0.7f, true, 0},
    {"PlaySound3D2", [](AudioManager &a, engine::Transform &t) { a.PlaySound3D2(AudioType::鱼落水, t, 1.2f); },
     "EffectClip3d", false, 0.7f, false, 0},
    {"PlaySound3D_Bird", [](AudioManager &a, engine::Transform &t) { a.PlaySound3D_Bird(AudioType::鸟飞过, t, 1.2f); },
     "EffectClip3d_Bird", true, 0.7f, true, AudioManager::kLongCarrierSeconds},
    {"ChangeDuckJiaoshengBgm",
     [](AudioManager &a, engine::Transform &t) { a.ChangeDuckJiaoshengBgm(AudioType::鸭子叫, nullptr, t); },
     "duckJiaoshengClip", true, 0.7f, true, AudioManager::kLongCarrierSeconds},
};

TEST_F(AudioManagerTest, EachOneShotFormPlacesPlaysRegistersAndReturnsItsCarrier) {
    for (const SoundForm &form : kForms) {
        SCOPED_TRACE(form.name);
        // Rows may share a carrier template, so an entry left by an earlier row could make this
        // one look registered.
        stage->all3DVoiceEffect.clear();
        form.play(audio(), target->transform());
        engine::GameObject *carrier = LastCarrier(form.carrier);
        ASSERT_NE(carrier, nullptr);
        auto *source = carrier->GetComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(source->volume, form.volume);
        // The duck call form takes no pitch argument, so its source is expected at the normal 1.
        EXPECT_FLOAT_EQ(source->pitch, std::string(form.name) == "ChangeDuckJiaoshengBgm" ? 1.f : 1.2f);
        EXPECT_EQ(carrier->transform().parent(), form.followsTarget ? &target->transform() : &audio().transform());
        // Parent and position are separate matters: PlaySound3D2 hangs under the manager yet sits
        // at the target's z of 9. Only the flat "EffectClip" template stays at the manager.
        const bool atManager = std::string(form.carrier) == "EffectClip";
        EXPECT_NEAR(carrier->transform().position().z, atManager ? 0.f : 9.f, 1e-4);
        const bool listed = std::find(stage->all3DVoiceEffect.begin(), stage->all3DVoiceEffect.end(),
                                      engine::Ref<engine::GameObject>(carrier)) != stage->all3DVoiceEffect.end();
        EXPECT_EQ(listed, form.registered);

        const float keep = form.keepSeconds > 0 ? form.keepSeconds : static_cast<float>(source->clip->length());
        // Brackets the moment of return: the carrier is still active 0.06 s before the end, and
        // inactive 0.04 s after it, since 0.1 - 0.06 = 0.04.
        RunRealSeconds(keep - 0.06);
        EXPECT_TRUE(carrier->activeSelf());
        RunRealSeconds(0.1);
        EXPECT_FALSE(carrier->activeSelf());
    }
}

TEST_F(AudioManagerTest, MutedEffectsPlayNothingOnAnyPath) {
    audio().MuteEffect(true);
    for (const SoundForm &form : kForms) {
        SCOPED_TRACE(form.name);
        form.play(audio(), target->transform());
        EXPECT_EQ(LastCarrier(form.carrier), nullptr);
    }
    // The loop above discards return values, so the null result of PlaySound_ gets its own check.
    EXPECT_EQ(audio().PlaySound_(AudioType::按钮点击), nullptr);
    audio().PlayLatter(audio().getaudio(AudioType::按钮点击), 0.1f);
    // Runs well past the 0.1 s delay, so a late sound that ignored the mute would have shown up by
    // now.
    RunRealSeconds(0.3);
    EXPECT_EQ(LastCarrier("EffectClip"), nullptr);
    EXPECT_TRUE(stage->all3DVoiceEffect.empty());
}

TEST_F(AudioManagerTest, RecordedEffectsAreHeldOnceAndFollowVolumeAndMute) {
    audio().PlaySound(AudioType::按钮点击);
    RunRealSeconds(0.5);                    // returned
    audio().PlaySound(AudioType::按钮点击); // same carrier again
    ASSERT_EQ(audio().effects.size(), 1u);
    // The same source is followed through the steps below, which shows that volume and mute reach
    // sources already made and not just later ones.
    engine::AudioSource *source = audio().effects.front().Get();

    audio().ChangeEffectVolume(0.3f);
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
    audio().MuteEffect(true);
    EXPECT_FLOAT_EQ(source->volume, 0.f);
    // A change made while muted is saved but not heard. Unmuting then gives 0.6, the value set
    // during the mute, and not the earlier 0.3.
    audio().ChangeEffectVolume(0.6f);
    EXPECT_FLOAT_EQ(source->volume, 0.f); // still muted
    EXPECT_FLOAT_EQ(SaveData::Instance()->EffectVolume(), 0.6f);
    audio().MuteEffect(false);
    EXPECT_FLOAT_EQ(source->volume, 0.6f);

    // Destroys the pooled carrier behind the manager's back, leaving a dead reference in effects
    // and in the pool.
    engine::Object::DestroyImmediate(&source->gameObject());
    audio().PlaySound(AudioType::按钮点击);
    ASSERT_EQ(audio().effects.size(), 1u); // the dead entry is dropped on the next record
    EXPECT_TRUE(audio().effects.front());
}

TEST_F(AudioManagerTest, OneMenuChannelIsRestartedAndHonoursTheSavedMute) {
    audio().ChangeBgm(AudioType::主界面BGM);
    engine::AudioSource *bgm = audio().bgm.Get();
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(bgm->loop);
    EXPECT_FLOAT_EQ(bgm->volume, 0.8f);
    // Lets the clip advance, so that a time of 0 after the next call proves a restart.
    RunRealSeconds(0.2);
    audio().ChangeBgm(AudioType::BGM1);
    EXPECT_EQ(audio().bgm.Get(), bgm);
    // The source object stays the same while its clip is swapped, so references to the channel
    // remain good.
    EXPECT_EQ(bgm->clip, audio().getaudio(AudioType::BGM1));
    EXPECT_NEAR(bgm->time(), 0.f, 1e-6);

    audio().MuteBgm(true);
    EXPECT_FLOAT_EQ(bgm->volume, 0.f);
    audio().ChangeBgm(AudioType::主界面BGM); // a restart while muted stays silent
    EXPECT_FLOAT_EQ(bgm->volume, 0.f);
    // These two channels are first created while muted, so the mute has to apply at creation as
    // well as to existing sources.
    audio().ChangePlayBgm(AudioType::BGM2);
    audio().ChangekuaitingBgm(AudioType::快艇);
    EXPECT_FLOAT_EQ(audio().playbgm->volume, 0.f);
    EXPECT_FLOAT_EQ(audio().kuaiting->volume, 0.f);
    audio().ChangeBgmVolume(0.9f);
    EXPECT_FLOAT_EQ(bgm->volume, 0.f);
    EXPECT_TRUE(SaveData::Instance()->MuteBgm());

    // Unmuting returns each channel to its own saved volume: 0.9 as just changed for the menu, and
    // the fixture's 0.5 and 0.4 for the other two.
    audio().MuteBgm(false);
    EXPECT_FLOAT_EQ(bgm->volume, 0.9f);
    EXPECT_FLOAT_EQ(audio().playbgm->volume, 0.5f);
    EXPECT_FLOAT_EQ(audio().kuaiting->volume, 0.4f);
    // The menu and stage channels share one carrier template but not one carrier.
    EXPECT_NE(audio().playbgm.Get(), bgm);
}

TEST_F(AudioManagerTest, PauseStopsTheMenuMusicAndResumeStartsItOver) {
    audio().PauseBGM(); // no channel yet: nothing happens
    audio().PuaseDuckJiaoshengBGM();
    audio().ChangeBgm(AudioType::主界面BGM);
    // Moves the play position off 0; without this the last check could not tell starting over from
    // carrying on.
    RunRealSeconds(0.2);
    audio().PauseBGM();
    EXPECT_FALSE(audio().bgm->isPlaying());
    audio().ResumeBGM();
    EXPECT_TRUE(audio().bgm->isPlaying());
    EXPECT_NEAR(audio().bgm->time(), 0.f, 1e-6);
}

TEST_F(AudioManagerTest, EveryMemberHasItsClip) {
    // Walks the enum by number, so a member added without a clip fails here and the message gives
    // its name.
    for (int i = 0; i < kAudioTypeCount; ++i) {
        EXPECT_TRUE(audio().getaudio(static_cast<AudioType>(i))) << AudioTypeName(static_cast<AudioType>(i));
    }
    EXPECT_EQ(AudioTypeName(AudioType::主界面BGM), "主界面BGM");
    // Pins the numeric value, so an insertion that shifts the numbering is noticed.
    EXPECT_EQ(static_cast<int>(AudioType::危险), 118);
}

TEST_F(AudioManagerTest, AOneShotKeepsItsCarrierForTheClipLengthInGameTime) {
    // At a tenth of normal speed one game second takes ten real ones, so a 0.5 s clip would hold
    // its carrier for 5 real seconds.
    engine::Time::SetTimeScale(0.1f);
    audio().PlaySound(AudioType::按钮点击);
    engine::GameObject *carrier = LastCarrier("EffectClip");
    const double length = carrier->GetComponent<engine::AudioSource>()->clip->length();
    RunRealSeconds(length * 10 - 0.1);
    EXPECT_TRUE(carrier->activeSelf());
    RunRealSeconds(0.2);
    EXPECT_FALSE(carrier->activeSelf());
}

} // namespace
} // namespace game
