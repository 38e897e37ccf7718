// A list of handlers called in the order they were added; a handler added twice runs twice.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace game {

/// Handlers of one notification; Add gives a token that Remove takes.
template <class... Args> class Signal {
  public:
    using Handler = std::function<void(Args...)>;

    /// Appends a handler; returns its token.
    int Add(Handler handler) {
        int token = ++lastToken_;
        handlers_.emplace_back(token, std::move(handler));
        return token;
    }
    /// Removes the handler with this token (nothing when it is gone).
    void Remove(int token) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == token) {
                handlers_.erase(it);
                return;
            }
        }
    }
    /// Removes every handler.
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    /// Calls every handler over the list as it stood when the call began.
    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (auto &[token, handler] : snapshot)
            handler(args...);
    }

  private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastToken_ = 0;
};

/// A Signal whose copies start without handlers: a copied record keeps its values, not its subscribers.
template <class... Args> class UnsharedSignal : public Signal<Args...> {
  public:
    UnsharedSignal() = default;
    UnsharedSignal(const UnsharedSignal &) : Signal<Args...>() {}
    UnsharedSignal &operator=(const UnsharedSignal &) { return *this; }
};

} // namespace game
