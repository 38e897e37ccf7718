// A list of listeners a widget calls when something happens to it (a click, a new value, an ended edit).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// Listeners called in the order they were added; a listener may add or remove listeners while it runs.
template <class... Args> class UiEvent {
  public:
    /// What a listener gets.
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; the id removes it again.
    int AddListener(Listener listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    /// Removes the listener with this id (unknown ids are ignored).
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry &e) { return e.id == id; });
    }
    /// Removes every listener.
    void RemoveAllListeners() { listeners_.clear(); }
    /// Number of listeners.
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    /// Calls the listeners present when the call starts.
    void Invoke(Args... args) const {
        const std::vector<Entry> now = listeners_;
        for (const Entry &entry : now) {
            if (entry.fn)
                entry.fn(args...);
        }
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 0;
};

} // namespace engine
