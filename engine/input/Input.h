// Touches, mouse and keys as the game reads them each frame, fed by a queue of raw events.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

/// The input state of the current frame (static). Events fed with Feed take effect at the next BeginFrame, which the
/// frame loop calls first in every frame. A press and a release are never seen in the same frame: when both arrive
/// before one frame, the release (and every event after it) waits for the next frame, so "down" and "up" flags each
/// last exactly one frame. Main thread only.
class Input {
  public:
    /// Queues a raw event for the next frame.
    static void Feed(const InputEvent &event);
    /// Starts a frame: ends last frame's one-frame flags and applies the queued events.
    static void BeginFrame();
    /// Forgets every state and queued event (tests, scene tools).
    static void Reset();
    /// Events still waiting for a later frame.
    static size_t PendingEvents();

    /// Number of touches this frame (ended ones count in the frame they end). Without real touches, a held mouse
    /// button 0 is touch 0.
    static int touchCount();
    /// The touch at an index in [0, touchCount); throws std::out_of_range otherwise.
    static Touch GetTouch(int index);
    /// Every touch of this frame, in the order the fingers came down.
    static std::vector<Touch> touches();

    /// Mouse button held (0 left, 1 right, 2 middle); the first finger counts as button 0 while simulation is on.
    static bool GetMouseButton(int button);
    /// Mouse button pressed this frame.
    static bool GetMouseButtonDown(int button);
    /// Mouse button released this frame.
    static bool GetMouseButtonUp(int button);
    /// Pointer position in pixels from the bottom left (z is 0).
    static glm::vec3 mousePosition();
    /// Wheel movement this frame.
    static glm::vec2 mouseScrollDelta();
    /// Whether the first finger also drives mouse button 0 and the mouse position (default on).
    static void SetSimulateMouseWithTouches(bool on);
    static bool simulateMouseWithTouches();

    /// Key held.
    static bool GetKey(KeyCode key);
    /// Key pressed this frame.
    static bool GetKeyDown(KeyCode key);
    /// Key released this frame.
    static bool GetKeyUp(KeyCode key);
    /// Some key or mouse button is held.
    static bool anyKey();
    /// Some key or mouse button was pressed this frame.
    static bool anyKeyDown();
    /// The text typed this frame (UTF-8).
    static const std::string &inputString();
};

} // namespace engine
