/*
 * Runs fade, fill and anchor tweens on a popup until they finish, then checks the two ways a tween
 * ends early: being killed through its target and losing its target. The closing count covers the
 * whole manager, so a tween left over from any stage would show up in it.
 */
#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class UiTweensTest : public testsupport::EngineFixture {};

TEST_F(UiTweensTest, FadesAndMovesReachTheirEndsAndDieWithTheirTargets) {
    GameObject &root = GameObject::Create("UICanvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().Refresh();
    GameObject &popup = GameObject::Create("image_AddScore", &root.transform());
    auto &rect = popup.AddComponent<RectTransform>();
    auto &group = popup.AddComponent<CanvasGroup>();
    group.alpha = 0;
    auto &bar = popup.AddComponent<Image>();
    GameObject &label = GameObject::Create("Text", &popup.transform());
    label.AddComponent<RectTransform>();
    auto &text = label.AddComponent<Text>();

    DOFade(group, 1, 0.2f);
    DOFade(text, 0, 0.2f);
    DOFillAmount(bar, 2, 0.2f); // held to a full bar
    DOAnchorPos(rect, {0, 469}, 0.2f);
    // 15 frames are 0.25 s, past the 0.2 s of the tweens, so the end values can be compared
    // without a tolerance.
    for (int i = 0; i < 15; ++i)
        Engine::StepFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    EXPECT_FLOAT_EQ(text.color.a, 0.0f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(0, 469));

    // A rect's own tweens belong to its transform; a tween of a destroyed element stops quietly.
    DOAnchorPosY(rect, 0, 1);
    // The finished DOAnchorPos on the same rect no longer counts, which leaves one to kill.
    EXPECT_EQ(DOKill(rect), 1);
    DOFade(text, 1, 1);
    Object::Destroy(&label);
    // Ten frames are about 0.17 s of a one-second fade, so the zero below cannot come from the
    // fade simply finishing.
    for (int i = 0; i < 10; ++i)
        Engine::StepFrame(1.0 / 60);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

} // namespace
} // namespace engine
