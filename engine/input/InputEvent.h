// One raw input event; the window, the headless program and tests feed these to Input.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

namespace engine {

/// A raw event: a finger or mouse action, a key action, or typed text.
struct InputEvent {
    /// What happened.
    enum class Type {
        TouchDown,   ///< a finger (id) touched at position
        TouchMove,   ///< a finger (id) moved to position
        TouchUp,     ///< a finger (id) left the screen at position
        TouchCancel, ///< the system took a finger (id) away
        MouseDown,   ///< mouse button (id) pressed at position
        MouseUp,     ///< mouse button (id) released at position
        MouseMove,   ///< the mouse moved to position
        Scroll,      ///< the wheel turned by position (x, y)
        KeyDown,     ///< key pressed
        KeyUp,       ///< key released
        Text,        ///< text typed (UTF-8)
    };

    Type type = Type::MouseMove;
    /// Finger id for touches, button index for the mouse (0 left, 1 right, 2 middle).
    int id = 0;
    /// Pixels from the bottom left (the scroll amount for Scroll).
    glm::vec2 position{0.0f};
    KeyCode key = KeyCode::None;
    std::string text;

    static InputEvent TouchDown(int finger, glm::vec2 at) { return {Type::TouchDown, finger, at, KeyCode::None, {}}; }
    static InputEvent TouchMove(int finger, glm::vec2 at) { return {Type::TouchMove, finger, at, KeyCode::None, {}}; }
    static InputEvent TouchUp(int finger, glm::vec2 at) { return {Type::TouchUp, finger, at, KeyCode::None, {}}; }
    static InputEvent TouchCancel(int finger, glm::vec2 at) {
        return {Type::TouchCancel, finger, at, KeyCode::None, {}};
    }
    static InputEvent MouseDown(int button, glm::vec2 at) { return {Type::MouseDown, button, at, KeyCode::None, {}}; }
    static InputEvent MouseUp(int button, glm::vec2 at) { return {Type::MouseUp, button, at, KeyCode::None, {}}; }
    static InputEvent MouseMove(glm::vec2 at) { return {Type::MouseMove, 0, at, KeyCode::None, {}}; }
    static InputEvent Scroll(glm::vec2 amount) { return {Type::Scroll, 0, amount, KeyCode::None, {}}; }
    static InputEvent KeyDown(KeyCode k) { return {Type::KeyDown, 0, {}, k, {}}; }
    static InputEvent KeyUp(KeyCode k) { return {Type::KeyUp, 0, {}, k, {}}; }
    static InputEvent Text(std::string typed) { return {Type::Text, 0, {}, KeyCode::None, std::move(typed)}; }
};

} // namespace engine
