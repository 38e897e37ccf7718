/*
 * Drives audio devices by hand and checks the playback state they keep for each source. A test
 * changes the AudioSourceState behind a handle, calls Play, Pause or the like, then passes seconds
 * to Update and reads the state back, so nothing waits for real time. Most tests use the null
 * device; a counting subclass records what Update tells a back end, and the last tests go through
 * AudioDevice::Create.
 */
#include "engine/audio/AudioDevice.h"

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

// OpenAL Soft's silent output, so the OpenAL back end runs on machines without sound hardware too.
const bool kSilentOpenAL = ::setenv("ALSOFT_DRIVERS", "null", 0) == 0;

/// A silent clip of the given length at 1000 frames per second.
std::shared_ptr<const AudioClip> Clip(double seconds) {
    // One frame is a millisecond, so 0.3 s becomes 300 zero samples and the lengths in the tests
    // are easy to add up.
    return AudioClip::FromSamples("clip", 1, 1000, std::vector<std::int16_t>(static_cast<size_t>(seconds * 1000)));
}

class AudioDeviceTest : public ::testing::Test {
  protected:
    AudioDeviceTest() {
        source = device.CreateSource();
        state().clip = Clip(1.0);
    }
    // Looks the state up anew on each call and dereferences it unchecked, so it may be used only
    // while `source` exists. After DestroySource, tests have to call Find themselves.
    AudioSourceState &state() { return *device.Find(source); }

    NullAudioDevice device;
    AudioSourceHandle source = kNoAudioSource;
};

TEST_F(AudioDeviceTest, ClipPlaysForItsLengthThenStops) {
    EXPECT_FALSE(state().isPlaying());
    device.Play(source);
    EXPECT_TRUE(state().isPlaying());
    device.Update(0.25);
    device.Update(0.5);
    EXPECT_DOUBLE_EQ(state().time, 0.75);
    EXPECT_TRUE(state().isPlaying());
    // 0.75 + 0.3 passes the 1.0 s end: a clip that does not loop stops there and its time goes
    // back to 0 instead of resting at the end.
    device.Update(0.3);
    EXPECT_FALSE(state().isPlaying());
    EXPECT_DOUBLE_EQ(state().time, 0.0);
}

TEST_F(AudioDeviceTest, LoopWrapsAndPitchSetsTheSpeed) {
    state().loop = true;
    state().pitch = 2.0f;
    device.Play(source);
    device.Update(0.75); // 1.5 s of clip
    EXPECT_TRUE(state().isPlaying());
    // 0.75 s at pitch 2 is 1.5 s of clip; taking off one full length of 1.0 s leaves 0.5.
    EXPECT_NEAR(state().time, 0.5, 1e-9);
}

TEST_F(AudioDeviceTest, PauseHoldsAndUnPauseResumes) {
    device.Play(source);
    device.Update(0.4);
    device.Pause(source);
    EXPECT_FALSE(state().isPlaying());
    // Five seconds is far more than the clip has left, so any progress during the pause would end
    // it.
    device.Update(5.0);
    EXPECT_DOUBLE_EQ(state().time, 0.4);
    device.UnPause(source);
    device.Update(0.1);
    EXPECT_TRUE(state().isPlaying());
    EXPECT_DOUBLE_EQ(state().time, 0.5);
}

TEST_F(AudioDeviceTest, PlayStartsOverAndStopRewinds) {
    device.Play(source);
    device.Update(0.6);
    device.Play(source);
    EXPECT_DOUBLE_EQ(state().time, 0.0);
    device.Update(0.2);
    device.Stop(source);
    EXPECT_FALSE(state().isPlaying());
    EXPECT_DOUBLE_EQ(state().time, 0.0);

    // A stopped source starts where SetTime put it.
    device.SetTime(source, 0.9);
    // The set time holds because the source is stopped; Play on the running source above went back
    // to 0. 0.9 + 0.2 passes the end, whereas a start from 0 would still be playing at 0.2.
    device.Play(source);
    device.Update(0.2);
    EXPECT_FALSE(state().isPlaying());
}

TEST_F(AudioDeviceTest, OneShotsEndAfterTheirLengthAndStopWithTheSource) {
    // The source's own clip is never started here, so isPlaying is true through the one-shots
    // alone. After 0.4 s the 0.3 s one is gone and the other has 0.2 s left, which the next 0.3 s
    // uses up.
    device.PlayOneShot(source, Clip(0.3));
    device.PlayOneShot(source, Clip(0.6), 0.5f);
    EXPECT_TRUE(state().isPlaying());
    device.Update(0.4);
    EXPECT_EQ(state().oneShots.size(), 1u);
    device.Update(0.3);
    EXPECT_TRUE(state().oneShots.empty());
    EXPECT_FALSE(state().isPlaying());

    device.PlayOneShot(source, Clip(0.3));
    device.Stop(source);
    EXPECT_TRUE(state().oneShots.empty());
}

// Counts what the back end is told each update.
class CountingDevice : public AudioDevice {
  public:
    std::string_view backendName() const override { return "counting"; }
    int syncs = 0;
    // Starts at a value no expected gain has, so a sync that never came would show.
    float gain = -1;

  protected:
    void OnSync(AudioSourceHandle, const AudioSourceState &, float g) override {
        ++syncs;
        gain = g;
    }
};

// A source nothing of which sounds is told so once and then passed over; whatever makes it sound again is synced
// every update, and its clip and one-shots move on as before the silence.
TEST(AudioDeviceSync, ASilentSourceIsToldOnceAndASoundingOneEveryUpdate) {
    CountingDevice device;
    const AudioSourceHandle source = device.CreateSource();
    // The reference is held through the whole table, during which no source is created or
    // destroyed.
    AudioSourceState &s = *device.Find(source);
    s.clip = Clip(0.5);
    struct Step {
        const char *what;
        std::function<void()> before;
        // The running total of syncs since the start, not those of this step; `playing` and `time`
        // are likewise read after the step's Update.
        int syncs;
        bool playing;
        double time;
    };
    // Each step runs `before` and then updates by 0.2 s. The 0.5 s clip reaches 0.2, then 0.4, and
    // ends in the third update. That update still syncs it (4), the next one reports the silence
    // (5), and the one after leaves the count at 5. The 0.3 s one-shot goes the same way through
    // 6, 7 and 8.
    const Step steps[] = {
        {"silent from the start", [] {}, 1, false, 0},
        {"still silent", [] {}, 1, false, 0},
        {"played at a new volume",
         [&] {
             s.volume = 0.5f;
             device.Play(source);
         },
         2, true, 0.2},
        {"playing", [] {}, 3, true, 0.4},
        {"the clip ends in this update", [] {}, 4, false, 0},
        {"told once it is silent", [] {}, 5, false, 0},
        {"passed over", [] {}, 5, false, 0},
        {"a one-shot", [&] { device.PlayOneShot(source, Clip(0.3)); }, 6, true, 0},
        {"the one-shot ends", [] {}, 7, false, 0},
        {"told once more", [] {}, 8, false, 0},
        {"played and paused at once",
         [&] {
             // Pausing before any update leaves the time at 0. The count still rises in this step
             // and in the held one, and after UnPause the first update brings the time to 0.2.
             device.Play(source);
             device.Pause(source);
         },
         9, false, 0},
        {"held", [] {}, 10, false, 0},
        {"resumed", [&] { device.UnPause(source); }, 11, true, 0.2},
    };
    for (const Step &step : steps) {
        step.before();
        device.Update(0.2);
        EXPECT_EQ(device.syncs, step.syncs) << step.what;
        EXPECT_EQ(s.isPlaying(), step.playing) << step.what;
        EXPECT_NEAR(s.time, step.time, 1e-9) << step.what;
    }
    // The last gain passed on reflects the volume set in the third step, which no later step
    // changes.
    EXPECT_FLOAT_EQ(device.gain, 0.5f);
}

TEST_F(AudioDeviceTest, StaleHandlesFindNothing) {
    device.DestroySource(source);
    EXPECT_EQ(device.Find(source), nullptr);
    // Calls with a handle whose source is gone must do nothing: no crash, and no source brought
    // back, as the count of 0 shows.
    device.Play(source);
    device.PlayOneShot(source, Clip(0.1));
    device.Update(0.1);
    EXPECT_EQ(device.SourceCount(), 0u);
    // Handles are not reused.
    EXPECT_NE(device.CreateSource(), source);
}

struct GainCase {
    const char *what;
    float spatialBlend;
    AudioRolloffMode rolloff;
    float distance;
    float gain;
};

TEST_F(AudioDeviceTest, GainFollowsDistanceRolloffAndBlend) {
    // With volume 0.8, minimum 2 and maximum 20, the logarithmic factor is minimum over distance:
    // 2 / 8 gives 0.2 in all, and past the maximum it stays at 2 / 20. The linear factor at 11 is
    // (20 - 11) / (20 - 2) = 0.5, giving 0.4. A blend of 0.5 lies midway between the flat factor 1
    // and the linear factor 0, again 0.4.
    const GainCase cases[] = {
        {"flat ignores distance", 0.0f, AudioRolloffMode::Logarithmic, 50.0f, 0.8f},
        {"inside min distance", 1.0f, AudioRolloffMode::Logarithmic, 1.5f, 0.8f},
        {"log at 4x min", 1.0f, AudioRolloffMode::Logarithmic, 8.0f, 0.2f},
        {"log held past max", 1.0f, AudioRolloffMode::Logarithmic, 100.0f, 0.8f * 2.0f / 20.0f},
        {"linear halfway", 1.0f, AudioRolloffMode::Linear, 11.0f, 0.4f},
        {"linear past max", 1.0f, AudioRolloffMode::Linear, 30.0f, 0.0f},
        {"half blend", 0.5f, AudioRolloffMode::Linear, 30.0f, 0.4f},
    };
    AudioSourceState &s = state();
    s.volume = 0.8f;
    s.minDistance = 2.0f;
    s.maxDistance = 20.0f;
    // The listener stands away from the origin and the sources share its x, so the distance equals
    // the case's value only when it is measured from the listener.
    device.listener().position = {10.0f, 0.0f, 0.0f};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        s.spatialBlend = c.spatialBlend;
        s.rolloffMode = c.rolloff;
        s.position = {10.0f, 0.0f, c.distance};
        EXPECT_NEAR(device.EffectiveGain(s), c.gain, 1e-5f);
    }
    s.mute = true;
    EXPECT_EQ(device.EffectiveGain(s), 0.0f);
    s.mute = false;
    // Listener volume multiplies the source's: 0.5 * 0.8 = 0.4, with the blend at 0 so that
    // distance plays no part.
    device.listener().volume = 0.5f;
    s.spatialBlend = 0.0f;
    EXPECT_NEAR(device.EffectiveGain(s), 0.4f, 1e-6f);
}

TEST(AudioDeviceCreate, MissingHardwareFallsBackToTheNullDevice) {
    LogCapture log;
    auto device = AudioDevice::Create("no such sound device");
    // A device that cannot be opened never shows up as a null pointer here; the caller gets the
    // silent back end and one warning.
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->backendName(), "null");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(AudioDeviceCreate, OpenALBackEndKeepsTheSameState) {
    // The variable is set while globals are initialised, before any test opens a device. A value
    // already in the environment is kept.
    ASSERT_TRUE(kSilentOpenAL);
    auto device = AudioDevice::Create();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->backendName(), "OpenAL");
    AudioSourceHandle handle = device->CreateSource();
    AudioSourceState &s = *device->Find(handle);
    // 1600 values in two channels are 800 frames, 0.1 s at 8000 Hz. The updates of 0.05 and 0.1 s
    // add up to more than that, so both the clip and the one-shot are over after the second.
    s.clip = AudioClip::FromSamples("stereo", 2, 8000, std::vector<std::int16_t>(1600));
    s.spatialBlend = 1.0f;
    s.position = {1.0f, 0.0f, 2.0f};
    device->Play(handle);
    device->PlayOneShot(handle, s.clip);
    device->listener().position = {0.0f, 0.0f, -1.0f};
    device->Update(0.05);
    device->Pause(handle);
    EXPECT_FALSE(device->Find(handle)->isPlaying());
    device->UnPause(handle);
    EXPECT_TRUE(device->Find(handle)->isPlaying());
    device->Update(0.1);
    EXPECT_TRUE(device->Find(handle)->oneShots.empty());
    EXPECT_FALSE(device->Find(handle)->isPlaying());
    // Started again so that the source is destroyed while it is playing.
    device->Play(handle);
    device->DestroySource(handle);
    EXPECT_EQ(device->SourceCount(), 0u);
}

} // namespace
} // namespace engine
