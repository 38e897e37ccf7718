// One finger on the screen as the game sees it during a frame.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// Where a touch is in its life during the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// A finger on the screen: positions in pixels from the bottom left.
struct Touch {
    /// Stable id of the finger for as long as it touches.
    int fingerId = 0;
    /// Where the finger is now.
    glm::vec2 position{0.0f};
    /// Movement since the previous frame.
    glm::vec2 deltaPosition{0.0f};
    /// Where the finger first touched.
    glm::vec2 rawPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    /// Taps in quick succession at this place (1 for a single tap).
    int tapCount = 1;
};

} // namespace engine
