#include "engine/anim/AnimationClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorRuntime.h"
#include "engine/core/Debug.h"

using namespace engine;

namespace {

const char *kClips = R"({"clips": [
  {"name": "recoil", "loop": false, "events": [{"time": 0.1, "function": "PlayWeaponFireAudio", "float": 0}],
   "tracks": [
     {"path": "Gun/Slide", "property": "position", "keys": [[0, [0, 0, 0]], [0.2, [0, 0, -0.1]], [0.4, [0, 0, 0]]]},
     {"path": "Gun", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.4, [0, 90, 0]]]},
     {"path": "", "property": "scale", "interpolation": "curve", "curves": [
        {"keys": [[0, 1, 0, 0], [0.4, 2, 0, 0]]}, {"keys": [[0, 1]]}, {"keys": [[0, 1]]}]}
   ]},
  {"name": "idle", "length": 2, "loop": true}
]})";

} // namespace

TEST(AnimationClip, LibraryLoadsClipsAndSamplesTracks) {
    AnimationClipLibrary lib;
    ASSERT_TRUE(lib.LoadJson(nlohmann::json::parse(kClips), "clips"));
    auto recoil = lib.Find("recoil");
    ASSERT_TRUE(recoil);
    EXPECT_FLOAT_EQ(recoil->length, 0.4f); // the last key when no length is given
    ASSERT_EQ(recoil->events.size(), 1u);
    EXPECT_EQ(recoil->events[0].argType, AnimationEventArg::Float);

    auto s = recoil->Sample(0.1f);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].path, "Gun/Slide");
    EXPECT_NEAR(s[0].vector.z, -0.05f, 1e-6f);
    EXPECT_EQ(s[1].property, TrackProperty::Rotation);
    glm::quat expected = EulerToQuat({0, 22.5f, 0});
    EXPECT_NEAR(glm::dot(s[1].rotation, expected), 1.0f, 1e-5f);
    EXPECT_NEAR(s[2].vector.x, 1.15625f, 1e-5f); // flat-tangent curve at a quarter
    EXPECT_FLOAT_EQ(s[2].vector.y, 1);
    // Outside the keys the ends hold.
    EXPECT_NEAR(recoil->Sample(5)[1].rotation.y, EulerToQuat({0, 90, 0}).y, 1e-6f);
}

TEST(AnimationClip, EulerAnglesApplyZThenXThenY) {
    glm::quat q = EulerToQuat({90, 90, 0});
    // Forward (+z) pitched by x=90 points down (-y) in a left-handed frame, then yaw about y keeps it down.
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.y, -1, 1e-5f);
    glm::vec3 r = q * glm::vec3(1, 0, 0);
    EXPECT_NEAR(r.z, -1, 1e-5f);
}

TEST(AnimationClip, BrokenClipsAreLoggedAndSkipped) {
    AnimationClipLibrary lib;
    LogCapture log;
    EXPECT_FALSE(lib.LoadJson(nlohmann::json::parse(R"({"clips": [
        {"name": "a", "tracks": [{"path": "x", "property": "colour", "keys": []}]},
        {"name": "b", "events": [{"time": 0.5}]},
        {"name": "c", "length": 1}]})"),
                              "Anim/test"));
    EXPECT_EQ(lib.size(), 1u);
    EXPECT_TRUE(log.Contains("Clip library 'Anim/test': clips[0]: clip 'a'.tracks[0].property: expected \"position\", "
                             "\"rotation\" or \"scale\""));
    EXPECT_TRUE(log.Contains("Clip library 'Anim/test': clips[1]: clip 'b'.events[0]: missing \"function\""));
    EXPECT_FALSE(lib.LoadFile(WILDSHOT_TEST_DIR "/no_such_file.json"));
}

TEST(AnimationClip, RuntimeBlendsPosesAcrossATransition) {
    AnimationClipLibrary lib;
    ASSERT_TRUE(lib.LoadJson(nlohmann::json::parse(R"({"clips": [
        {"name": "low", "length": 1, "loop": true, "tracks": [{"path": "Bone", "property": "position",
            "keys": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]},
        {"name": "high", "length": 1, "loop": true, "tracks": [{"path": "Bone", "property": "position",
            "keys": [[0, [0, 2, 0]], [1, [0, 2, 0]]]}]}]})"),
                             "clips"));
    auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "Aim", "type": "bool"}],
        "layers": [{"states": [
            {"name": "Idle", "clip": "low", "transitions": [{"to": "Aim", "duration": 1,
                "conditions": [{"mode": "If", "parameter": "Aim"}]}]},
            {"name": "Aim", "clip": "high"}]}]})"),
                                          "gun", &lib);
    ASSERT_TRUE(c);
    AnimatorRuntime anim(c);
    anim.SetBool("Aim", true);
    anim.Update(0.01f);
    anim.Update(0.25f);
    auto pose = anim.SamplePose();
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_NEAR(pose[0].vector.y, 0.5f, 1e-4f); // a quarter of the way from 0 to 2
    EXPECT_TRUE(anim.GetBool("Aim"));           // bools are not consumed
}

TEST(AnimationClip, ControllerFileTakesItsClipsFromALibraryFile) {
    AnimationClipLibrary lib;
    ASSERT_TRUE(lib.LoadFile(WILDSHOT_TEST_DIR "/fixtures/clips.json"));
    auto c = AnimatorController::LoadFile(WILDSHOT_TEST_DIR "/fixtures/gun.json", &lib);
    ASSERT_TRUE(c);
    AnimatorRuntime anim(c);
    anim.SetBool("Aim", true);
    anim.Update(0.2f);
    anim.Update(0.6f);
    auto info = anim.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Aim"));
    EXPECT_GE(info.normalizedTime, 1.0f); // the aim has run to its end
    // An early release plays "Back" from the mirrored point, which returns to Idle at its end.
    anim.SetBool("Aim", false);
    anim.Play("Back", 0, 1 - 0.6f);
    anim.Update(0.25f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Back"));
    anim.Update(0.1f);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    LogCapture log;
    EXPECT_EQ(AnimatorController::LoadFile(WILDSHOT_TEST_DIR "/fixtures/broken.json"), nullptr);
    EXPECT_TRUE(log.ContainsPart("broken.json': not valid JSON"));
}

// A track sampled with a remembered key gives what a fresh search gives, whatever the remembered key and however
// time moves: forward by small steps, round a loop, backwards, past both ends, onto keys that share a time.
TEST(AnimationClip, RememberedKeyGivesTheSameValueAsASearch) {
    TransformTrack track;
    track.property = TrackProperty::Position;
    for (float t : {0.0f, 0.25f, 0.5f, 0.5f, 0.75f, 1.0f}) {
        TrackKey k;
        k.time = t;
        k.vector = glm::vec3(t * 4, t == 0.5f ? static_cast<float>(track.keys.size()) : 0.0f, 0);
        track.keys.push_back(k);
    }
    const std::vector<std::pair<const char *, std::vector<float>>> walks = {
        {"small steps forward", {0.0f, 0.02f, 0.1f, 0.26f, 0.3f, 0.49f, 0.5f, 0.51f, 0.8f, 0.99f, 1.0f}},
        {"round a loop", {0.9f, 0.98f, 0.02f, 0.1f, 0.3f}},
        {"backwards", {0.9f, 0.6f, 0.5f, 0.3f, 0.0f}},
        {"past both ends", {-1.0f, 2.0f, -0.01f, 1.01f, 0.4f}},
        {"big jumps", {0.05f, 0.95f, 0.05f, 0.76f, 0.24f}},
    };
    for (const auto &[what, times] : walks) {
        for (int start : {0, 3, 6, -7, 1000}) {
            int hint = start;
            for (float t : times) {
                glm::vec3 v;
                glm::quat q;
                track.Sample(t, hint, v, q);
                ClipSample fresh = track.Sample(t);
                EXPECT_EQ(v, fresh.vector) << what << " from key " << start << " at " << t;
                EXPECT_EQ(q, fresh.rotation) << what << " from key " << start << " at " << t;
                EXPECT_NEAR(v.x, std::clamp(t * 4, 0.0f, 4.0f), 1e-5f) << what << " from key " << start << " at " << t;
                if (t == 0.5f) {
                    EXPECT_EQ(v.y, 3) << what << " from key " << start; // the later of two keys at one time
                }
                EXPECT_GE(hint, 0);
                EXPECT_LE(hint, static_cast<int>(track.keys.size()));
            }
        }
    }
}

// Across a blend the pose lists each path and property once: the source's tracks first (blended where the
// destination has the same one), then the destination's own; when the blend ends, or another controller plays,
// only the tracks now playing are left.
TEST(AnimationClip, PoseFollowsTheClipsThatPlay) {
    const char *kController = R"({
        "parameters": [{"name": "Aim", "type": "bool"}],
        "clips": [
          {"name": "low", "length": 1, "loop": true, "tracks": [
            {"path": "Arm", "property": "position", "keys": [[0, [1, 0, 0]], [1, [1, 0, 0]]]},
            {"path": "Bone", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]},
          {"name": "high", "length": 1, "loop": true, "tracks": [
            {"path": "Bone", "property": "position", "keys": [[0, [0, 2, 0]], [1, [0, 2, 0]]]},
            {"path": "Bone", "property": "rotation", "keys": [[0, [0, 90, 0]], [1, [0, 90, 0]]]}]}],
        "layers": [{"states": [
            {"name": "Idle", "clip": "low", "transitions": [{"to": "Aim", "duration": 1,
                "conditions": [{"mode": "If", "parameter": "Aim"}]}]},
            {"name": "Aim", "clip": "high"}]}]})";
    auto describe = [](const std::vector<PoseEntry> &pose) {
        std::vector<std::string> out;
        for (const PoseEntry &e : pose)
            out.push_back(*e.path + " " + TrackPropertyName(e.property));
        return out;
    };
    AnimatorRuntime anim(AnimatorController::FromJson(nlohmann::json::parse(kController), "gun"));
    anim.Update(0.1f);
    EXPECT_EQ(describe(anim.Pose()), (std::vector<std::string>{"Arm position", "Bone position"}));
    anim.SetBool("Aim", true);
    anim.Update(0.01f);
    anim.Update(0.25f);
    const std::vector<PoseEntry> &blend = anim.Pose();
    EXPECT_EQ(describe(blend), (std::vector<std::string>{"Arm position", "Bone position", "Bone rotation"}));
    EXPECT_EQ(blend[0].vector, glm::vec3(1, 0, 0));
    EXPECT_NEAR(blend[1].vector.y, 0.5f, 1e-4f);
    EXPECT_NEAR(glm::dot(blend[2].rotation, EulerToQuat({0, 90, 0})), 1.0f, 1e-5f);
    const uint64_t layout = anim.poseLayout();
    anim.Update(0.02f);
    EXPECT_EQ(anim.poseLayout(), layout); // the same clips: the same entries
    EXPECT_NEAR(anim.Pose()[1].vector.y, 0.54f, 1e-4f);
    anim.Update(1);
    EXPECT_EQ(describe(anim.Pose()), (std::vector<std::string>{"Bone position", "Bone rotation"}));
    EXPECT_NE(anim.poseLayout(), layout);
    // Another controller: its clips replace the old ones, which may be gone already.
    anim.SetController(AnimatorController::FromJson(nlohmann::json::parse(R"({
        "clips": [{"name": "spin", "length": 1, "tracks": [
            {"path": "", "property": "scale", "keys": [[0, [2, 2, 2]]]}]}],
        "layers": [{"states": [{"name": "Spin", "clip": "spin"}]}]})"),
                                                    "spinner"));
    EXPECT_EQ(describe(anim.Pose()), (std::vector<std::string>{" scale"}));
    EXPECT_EQ(anim.Pose()[0].vector, glm::vec3(2));
    anim.SetController(nullptr);
    EXPECT_TRUE(anim.Pose().empty());
}

// A rotation track sampled with a cursor gives, bit for bit, glm's spherical blend of the two keys around the time,
// however time walks: keys that turn the long way round, keys too close to tell apart, keys that hold still. A
// cursor handed another track starts afresh.
TEST(AnimationClip, RememberedTurnIsTheSphericalBlendBitForBit) {
    auto rotationTrack = [](const std::vector<std::pair<float, glm::quat>> &keys) {
        TransformTrack track;
        track.property = TrackProperty::Rotation;
        for (const auto &[t, q] : keys) {
            TrackKey k;
            k.time = t;
            k.rotation = q;
            track.keys.push_back(k);
        }
        return track;
    };
    const glm::quat back = -EulerToQuat({20, 170, 0});
    const TransformTrack track = rotationTrack({{0.0f, EulerToQuat({0, 0, 0})},
                                                {0.2f, EulerToQuat({10, 80, 5})},
                                                {0.4f, back}, // more than half a turn away: blended the short way
                                                {0.5f, -EulerToQuat({20, 170, 0.001f})}, // all but equal: a mix
                                                {0.7f, -EulerToQuat({20, 170, 0.001f})}, // held
                                                {1.0f, EulerToQuat({-30, 45, 60})}});
    const TransformTrack other = rotationTrack({{0.0f, EulerToQuat({0, 0, 90})}, {1.0f, EulerToQuat({0, 90, 0})}});
    auto reference = [](const TransformTrack &t, float time) {
        auto it =
            std::upper_bound(t.keys.begin(), t.keys.end(), time, [](float x, const TrackKey &k) { return x < k.time; });
        if (it == t.keys.begin())
            return it->rotation;
        if (it == t.keys.end())
            return t.keys.back().rotation;
        const TrackKey &a = *(it - 1);
        return glm::slerp(a.rotation, it->rotation, (time - a.time) / (it->time - a.time));
    };
    std::vector<float> forward;
    for (float t = -0.05f; t < 1.1f; t += 0.013f)
        forward.push_back(t);
    const std::vector<std::pair<const char *, std::vector<float>>> walks = {
        {"small steps forward", forward},
        {"round a loop", {0.9f, 0.95f, 0.01f, 0.05f, 0.19f, 0.21f}},
        {"backwards", {0.99f, 0.72f, 0.69f, 0.45f, 0.41f, 0.39f, 0.1f}},
        {"big jumps", {0.6f, 0.05f, 0.95f, 0.3f, 0.3f, 0.65f}},
    };
    for (const auto &[what, times] : walks) {
        TrackCursor cursor;
        for (float t : times) {
            glm::vec3 v(7.0f);
            glm::quat q;
            track.Sample(t, cursor, v, q);
            EXPECT_EQ(q, reference(track, t)) << what << " at " << t;
            EXPECT_EQ(v, glm::vec3(0.0f)) << what << " at " << t;
        }
        // The cursor sits between two keys of the first track; the other track's keys at the same place differ.
        for (float t : {times.back(), 0.5f, 0.51f}) {
            glm::vec3 v;
            glm::quat q;
            other.Sample(t, cursor, v, q);
            EXPECT_EQ(q, reference(other, t)) << what << ", then another track at " << t;
        }
    }
}
