#include "engine/anim/AnimationClipLibrary.h"

#include <gtest/gtest.h>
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
