/*
 * Feeds raw input events into the static input state and checks what game code would read frame by
 * frame. Events queue up until the start of a frame applies them, and an event that would hide an
 * earlier one, such as a release right after its press, waits for the next frame. One-frame flags,
 * deltas, typed text and scroll therefore change only when a frame begins, so each expectation
 * belongs to the frame begun just before it.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

namespace {

class InputTest : public testing::Test {
  protected:
    // Input is static, so held keys or queued events would otherwise leak from one test into the
    // next.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

} // namespace

TEST_F(InputTest, KeyFlagsLastOneFrameEvenWhenPressAndReleaseArriveTogether) {
    Input::Feed(InputEvent::KeyDown(KeyCode::Space));
    Input::Feed(InputEvent::KeyUp(KeyCode::Space));
    Input::Feed(InputEvent::KeyDown(KeyCode::Escape)); // waits behind the release, in order

    // Only the press of Space is applied. Its release would erase the press within the same frame,
    // so it stays queued, and Escape stays behind it.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());

    // The release and the Escape press concern different keys, so both fit into this frame.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_EQ(Input::PendingEvents(), 0u);
}

TEST_F(InputTest, TouchGoesThroughItsPhasesWithDeltas) {
    Input::Feed(InputEvent::TouchDown(7, {100, 200}));
    Input::Feed(InputEvent::TouchMove(7, {110, 200})); // merges into the Began frame
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, glm::vec2(110, 200));
    EXPECT_TRUE(Input::GetMouseButtonDown(0)); // the first finger drives the mouse

    // A frame without events for a finger that is still down turns Began into Stationary.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::Feed(InputEvent::TouchMove(7, {120, 210}));
    Input::Feed(InputEvent::TouchMove(7, {130, 215}));
    Input::Feed(InputEvent::TouchDown(8, {500, 500}));
    // Both moves fold into one step measured from the last frame's position: (130, 215) minus
    // (110, 200) gives (20, 15).
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 15));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 8);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(130, 215, 0)); // the second finger does not move the mouse

    Input::Feed(InputEvent::TouchUp(7, {130, 215}));
    Input::Feed(InputEvent::TouchCancel(8, {500, 500}));
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2); // ended touches still count in the frame they end
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // Ended and canceled touches are dropped one frame later, after which index 0 is out of range
    // and throws.
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, QuickTapStillGivesABeganAndAnEndedFrame) {
    Input::Feed(InputEvent::TouchDown(1, {10, 10}));
    Input::Feed(InputEvent::TouchUp(1, {10, 10}));
    // Down and up at the same spot still take two frames, so code that polls phases cannot miss
    // the tap.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseActsAsTouchZeroWithoutRealTouches) {
    Input::Feed(InputEvent::MouseDown(0, {40, 50}));
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));

    // The simulated touch has deltas too: (45, 60) minus (40, 50) gives (5, 10).
    Input::Feed(InputEvent::MouseMove({45, 60}));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 10));

    Input::Feed(InputEvent::MouseUp(0, {45, 60}));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // The right button is not a touch.
    Input::Feed(InputEvent::MouseDown(1, {1, 1}));
    // The ended left-button touch is already gone, so a count of zero shows that button 1 adds
    // none.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TypedTextAndScrollLastOneFrame) {
    Input::Feed(InputEvent::Text("ab"));
    Input::Feed(InputEvent::Text("中"));
    Input::Feed(InputEvent::Scroll({0, 2}));
    // Text events of one frame are joined in arrival order, multi-byte characters included.
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "ab中");
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 2));
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
}
