/*
 * Checks the AudioSource component against the device source it stands for. Tests set fields on
 * the component and step engine frames; each frame carries the settings and the object's position
 * over to the device, where the state is read through the component's handle. Other tests follow
 * the object's life: activation, deactivation and destruction must start, stop and release the
 * device source.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

std::shared_ptr<const AudioClip> Clip(double seconds) {
    return AudioClip::FromSamples("clip", 1, 1000, std::vector<std::int16_t>(static_cast<size_t>(seconds * 1000)));
}

class AudioSourceTest : public testsupport::EngineFixture {
  protected:
    // Asks the current device for the component's current handle on each call, so it keeps working
    // after either is replaced. It dereferences unchecked, and a returned reference should not be
    // kept past the device source it belongs to.
    const AudioSourceState &StateOf(AudioSource &s) { return *AudioSystem::Device().Find(s.handle()); }
};

TEST_F(AudioSourceTest, PlaysInRealTimeEvenWhenGameTimeIsSlowed) {
    auto &source = GameObject::Create("carrier").AddComponent<AudioSource>();
    source.clip = Clip(0.5);
    // Thirty frames of 0.02 s are 0.6 s of real time but only 0.06 s of game time. A source
    // following game time would still be playing its 0.5 s clip at the end.
    Time::SetTimeScale(0.1f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    Engine::StepFrames(20, 0.02); // 0.4 s of real time
    EXPECT_TRUE(source.isPlaying());
    // The tolerance allows for one frame of 0.02 s more or less.
    EXPECT_NEAR(source.time(), 0.4, 0.03);
    Engine::StepFrames(10, 0.02);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SettingsAndPositionReachTheDeviceEachFrame) {
    auto &go = GameObject::Create("carrier");
    auto &source = go.AddComponent<AudioSource>();
    source.clip = Clip(2);
    source.loop = true;
    source.Play();
    // These changes come after Play, so only the sync in the next frame can bring them to the
    // device.
    source.volume = 0.25f;
    source.mute = true;
    go.transform().SetPosition({3, 4, 5});
    Engine::StepFrame(0.02);
    const AudioSourceState &state = StateOf(source);
    EXPECT_FLOAT_EQ(state.volume, 0.25f);
    EXPECT_TRUE(state.mute);
    EXPECT_TRUE(state.loop);
    EXPECT_FLOAT_EQ(state.position.y, 4);
}

TEST_F(AudioSourceTest, EachFrameSyncReachesTheDeviceSourceThatIsThereNow) {
    auto &go = GameObject::Create("carrier");
    auto &source = go.AddComponent<AudioSource>();
    // A second source, made so that the device can later lose one that is not under test.
    auto other = GameObject::Create("other").AddComponent<AudioSource>().handle();
    const auto first = Clip(1);
    source.clip = first;
    Engine::StepFrame(0.02);
    EXPECT_EQ(StateOf(source).clip, first);

    // Settings and the clip change between frames.
    const auto second = Clip(2);
    source.clip = second;
    source.volume = 0.5f;
    go.transform().SetPosition({1, 2, 3});
    Engine::StepFrame(0.02);
    EXPECT_EQ(StateOf(source).clip, second);
    EXPECT_FLOAT_EQ(StateOf(source).volume, 0.5f);
    EXPECT_FLOAT_EQ(StateOf(source).position.z, 3);

    // Another source goes: this one's state is where it was.
    AudioSystem::Device().DestroySource(other);
    source.volume = 0.25f;
    Engine::StepFrame(0.02);
    EXPECT_FLOAT_EQ(StateOf(source).volume, 0.25f);

    // Its own device source goes from under it: the next frame makes another and syncs that one.
    AudioSystem::Device().DestroySource(source.handle());
    source.pitch = 2;
    Engine::StepFrame(0.02);
    // StateOf would dereference null if the component still held the old handle, so this also
    // shows that the handle was replaced.
    EXPECT_FLOAT_EQ(StateOf(source).pitch, 2);

    // A new device: the sync goes to a source of the new one, and a state of the old one is never touched again.
    AudioSystem::SetDevice(std::make_unique<NullAudioDevice>());
    source.volume = 0.75f;
    Engine::StepFrame(0.02);
    EXPECT_FLOAT_EQ(StateOf(source).volume, 0.75f);
    // The clip was not assigned again after the device changed, so a new device source must
    // receive all settings and not just the ones altered since the last frame.
    EXPECT_EQ(StateOf(source).clip, second);
}

TEST_F(AudioSourceTest, DeactivationStopsAndReactivationPlaysOnAwake) {
    auto &go = GameObject::Create("carrier");
    // The object is inactive while the component is added, which leaves time to set the clip
    // before activation starts playback.
    go.SetActive(false);
    auto &source = go.AddComponent<AudioSource>();
    source.clip = Clip(1);
    go.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    go.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    // Turned off between two activations, so the same object shows both outcomes.
    source.playOnAwake = false;
    go.SetActive(true);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectReleasesItsDeviceSource) {
    auto &go = GameObject::Create("carrier");
    go.AddComponent<AudioSource>().PlayOneShot(Clip(1));
    // Counted once the source exists and is sounding; the drop of one must follow at once, with no
    // frame stepped.
    const size_t before = AudioSystem::Device().SourceCount();
    Object::DestroyImmediate(&go);
    EXPECT_EQ(AudioSystem::Device().SourceCount(), before - 1);
}

TEST_F(AudioSourceTest, ClipsLoadFromContentAsWav) {
    // The asset is named without a file extension. The bounds below are loose, so they tell a
    // short sound from an empty or wrongly timed one without fixing its exact length.
    auto clip = Resources::Load<AudioClip>("Audio/按钮点击");
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.05);
    EXPECT_LT(clip->length(), 1.0);
}

} // namespace
} // namespace engine
