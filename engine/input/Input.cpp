/*
 * Turns queued input events into a state that stays fixed for the frame and is read through the
 * static getters. Feed only appends; BeginFrame clears the last frame's flags and deltas, then
 * hands events to Apply in order until one conflicts with what this frame already shows. That
 * event and those behind it wait, so a quick tap is still seen as a press in one frame and a
 * release in a later one. Touches can drive mouse button 0, and without real touches the mouse is
 * reported as a touch.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

constexpr int kMouseButtons = 3;

/// Held state plus this frame's press and release flags of one key or button.
struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
};

struct InputState {
    // Events not applied yet; the members from here down to the text describe the current frame,
    // except that held switches, live touches and the mouse position carry over.
    std::deque<InputEvent> queue;
    std::vector<Touch> realTouches;
    std::array<Switch, kKeyCodeCount> keys{};
    std::array<Switch, kMouseButtons> mouse{};
    glm::vec2 mousePos{0.0f};
    glm::vec2 mouseDelta{0.0f};
    glm::vec2 scroll{0.0f};
    std::string text;
    bool simulateMouse = true;
    /// The finger driving mouse button 0, or -1.
    int primaryFinger = -1;
};

InputState &State() {
    static InputState state;
    return state;
}

/// Applies a press; false when it must wait for the next frame (released earlier in this frame).
bool Press(Switch &s) {
    if (s.held)
        return true; // key repeat or a duplicate: nothing new
    // A release and a new press in one frame would show up and down together, so the press is put
    // off.
    if (s.up)
        return false;
    s.held = true;
    s.down = true;
    return true;
}

/// Applies a release; false when it must wait for the next frame (pressed earlier in this frame).
bool Release(Switch &s) {
    if (!s.held)
        return true;
    if (s.down)
        return false;
    s.held = false;
    s.up = true;
    return true;
}

// The pointer goes into the vector, so it must not be kept across an insertion or removal.
Touch *FindTouch(InputState &st, int id) {
    for (auto &t : st.realTouches) {
        if (t.fingerId == id)
            return &t;
    }
    return nullptr;
}

// Ended and cancelled touches stay listed until the next BeginFrame but no longer count as fingers
// on the screen.
bool ActiveTouchExists(const InputState &st) {
    return std::any_of(st.realTouches.begin(), st.realTouches.end(),
                       [](const Touch &t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; });
}

void MoveMouse(InputState &st, glm::vec2 to) {
    // Sums the moves of a frame: going from 10 to 15 and back to 12 leaves a delta of 2.
    st.mouseDelta += to - st.mousePos;
    st.mousePos = to;
}

/// Applies one event; false when it conflicts with this frame's state and must wait.
bool Apply(InputState &st, const InputEvent &e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::TouchDown: {
        if (Touch *t = FindTouch(st, e.id)) {
            // The old touch with this id must be shown as finished first; BeginFrame then removes
            // it and the waiting event creates a new one.
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
                return false;
            return true; // already down: a duplicate
        }
        bool primary = st.simulateMouse && !ActiveTouchExists(st);
        // Tested before the touch is added, because an event that returns false is applied again
        // later and must leave nothing behind.
        if (primary && !Press(st.mouse[0]))
            return false;
        Touch t;
        t.fingerId = e.id;
        t.position = e.position;
        t.rawPosition = e.position;
        t.phase = TouchPhase::Began;
        st.realTouches.push_back(t);
        if (primary) {
            st.primaryFinger = e.id;
            MoveMouse(st, e.position);
        }
        return true;
    }
    case T::TouchMove: {
        Touch *t = FindTouch(st, e.id);
        if (!t)
            return true;
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
            return false;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // A touch that starts and moves in the same frame still reports Began, so its start is not
        // missed.
        if (t->phase != TouchPhase::Began)
            t->phase = TouchPhase::Moved;
        if (e.id == st.primaryFinger)
            MoveMouse(st, e.position);
        return true;
    }
    case T::TouchUp:
    case T::TouchCancel: {
        Touch *t = FindTouch(st, e.id);
        // An unknown finger counts as handled; returning false would hold up the whole queue
        // behind it.
        if (!t)
            return true;
        // A touch that began in this frame keeps that phase until the next one, where its end is
        // applied.
        if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
            return false;
        }
        if (e.id == st.primaryFinger) {
            if (!Release(st.mouse[0]))
                return false;
            st.primaryFinger = -1;
            MoveMouse(st, e.position);
        }
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    }
    case T::MouseDown:
        if (e.id < 0 || e.id >= kMouseButtons)
            return true;
        if (!Press(st.mouse[e.id]))
            return false;
        MoveMouse(st, e.position);
        return true;
    case T::MouseUp:
        if (e.id < 0 || e.id >= kMouseButtons)
            return true;
        if (!Release(st.mouse[e.id]))
            return false;
        MoveMouse(st, e.position);
        return true;
    case T::MouseMove:
        MoveMouse(st, e.position);
        return true;
    case T::Scroll:
        st.scroll += e.position;
        return true;
    case T::KeyDown:
    case T::KeyUp: {
        int k = static_cast<int>(e.key);
        if (k <= 0 || k >= kKeyCodeCount)
            return true;
        return e.type == T::KeyDown ? Press(st.keys[k]) : Release(st.keys[k]);
    }
    case T::Text:
        st.text += e.text;
        return true;
    }
    return true;
}

/// The mouse as touch 0, for frames without real touches.
bool MouseTouch(const InputState &st, Touch &out) {
    // The flags count as well as held, so the touch still exists in the frame of the release,
    // where it reports Ended.
    const Switch &b = st.mouse[0];
    if (!b.held && !b.down && !b.up)
        return false;
    out.fingerId = 0;
    out.position = st.mousePos;
    out.rawPosition = st.mousePos;
    out.deltaPosition = st.mouseDelta;
    if (b.down) {
        out.phase = TouchPhase::Began;
    } else if (b.up) {
        out.phase = TouchPhase::Ended;
    } else {
        out.phase = st.mouseDelta != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    return true;
}

const Switch *MouseSwitch(int button) {
    if (button < 0 || button >= kMouseButtons)
        return nullptr;
    return &State().mouse[button];
}

// Mouse key codes read the mouse switches, so both ways of asking agree. A code outside the table
// gets a switch that is never pressed, which spares callers a null check.
const Switch &KeySwitch(KeyCode key) {
    static const Switch none;
    int k = static_cast<int>(key);
    if (key >= KeyCode::Mouse0 && key <= KeyCode::Mouse2) {
        return State().mouse[k - static_cast<int>(KeyCode::Mouse0)];
    }
    if (k <= 0 || k >= kKeyCodeCount)
        return none;
    return State().keys[k];
}

} // namespace

void Input::Feed(const InputEvent &event) { State().queue.push_back(event); }

void Input::BeginFrame() {
    InputState &st = State();
    // Finished touches were visible for one frame and go now, before new events are applied, so
    // their ids are free again.
    std::erase_if(st.realTouches,
                  [](const Touch &t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto &t : st.realTouches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    for (auto &k : st.keys)
        k.down = k.up = false;
    for (auto &b : st.mouse)
        b.down = b.up = false;
    st.mouseDelta = glm::vec2(0.0f);
    st.scroll = glm::vec2(0.0f);
    st.text.clear();
    while (!st.queue.empty()) {
        // Down, up, down of one key queued together take three frames: each blocked event stops
        // the loop and is tried again first in the next frame.
        if (!Apply(st, st.queue.front()))
            break; // the rest keeps its order for the next frame
        st.queue.pop_front();
    }
}

void Input::Reset() {
    // Reset drops pending events and all held state, but the touch-to-mouse choice is a setting
    // and survives.
    bool simulate = State().simulateMouse;
    State() = InputState{};
    State().simulateMouse = simulate;
}

size_t Input::PendingEvents() { return State().queue.size(); }

int Input::touchCount() {
    const InputState &st = State();
    // Real touches hide the mouse touch, including in the frame where the last finger is reported
    // as Ended.
    if (!st.realTouches.empty())
        return static_cast<int>(st.realTouches.size());
    Touch t;
    return MouseTouch(st, t) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    const InputState &st = State();
    if (!st.realTouches.empty()) {
        if (index >= 0 && index < static_cast<int>(st.realTouches.size()))
            return st.realTouches[index];
    } else {
        Touch t;
        if (index == 0 && MouseTouch(st, t))
            return t;
    }
    // Also reached for index 0 when there is neither a touch nor mouse button activity, so callers
    // check touchCount first.
    throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " is out of range (touchCount " +
                            std::to_string(touchCount()) + ")");
}

std::vector<Touch> Input::touches() {
    const InputState &st = State();
    if (!st.realTouches.empty())
        return st.realTouches;
    Touch t;
    if (MouseTouch(st, t))
        return {t};
    return {};
}

bool Input::GetMouseButton(int button) {
    const Switch *s = MouseSwitch(button);
    // An unknown button has no switch and reads as not pressed.
    return s && s->held;
}

bool Input::GetMouseButtonDown(int button) {
    const Switch *s = MouseSwitch(button);
    return s && s->down;
}

bool Input::GetMouseButtonUp(int button) {
    const Switch *s = MouseSwitch(button);
    return s && s->up;
}

glm::vec3 Input::mousePosition() { return {State().mousePos, 0.0f}; }

glm::vec2 Input::mouseScrollDelta() { return State().scroll; }

// Read only when a touch begins, so a finger already driving the mouse keeps doing so until it
// lifts.
void Input::SetSimulateMouseWithTouches(bool on) { State().simulateMouse = on; }

bool Input::simulateMouseWithTouches() { return State().simulateMouse; }

bool Input::GetKey(KeyCode key) { return KeySwitch(key).held; }

bool Input::GetKeyDown(KeyCode key) { return KeySwitch(key).down; }

bool Input::GetKeyUp(KeyCode key) { return KeySwitch(key).up; }

bool Input::anyKey() {
    const InputState &st = State();
    auto held = [](const Switch &s) { return s.held; };
    return std::any_of(st.keys.begin(), st.keys.end(), held) || std::any_of(st.mouse.begin(), st.mouse.end(), held);
}

bool Input::anyKeyDown() {
    const InputState &st = State();
    auto down = [](const Switch &s) { return s.down; };
    return std::any_of(st.keys.begin(), st.keys.end(), down) || std::any_of(st.mouse.begin(), st.mouse.end(), down);
}

// The reference is to the live state, so the text changes at the next BeginFrame; copy it to keep
// it.
const std::string &Input::inputString() { return State().text; }

} // namespace engine
