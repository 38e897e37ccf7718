// A message bus keyed by text: callbacks registered under a message run, in registration order, when it is sent.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

/// A callback taking one object (possibly none).
using Notification = std::function<void(engine::Ref<engine::Object>)>;

/// The bus; a scene component that nothing places.
class NotifyManager : public engine::Behaviour {
  public:
    static inline std::map<std::string, Notification> callbacks;

    const char *TypeName() const override { return "NotifyManager"; }
    template <class F> void Fields(F &) {}

    /// Stores the first callback of a message; later ones are chained after it.
    static void RegisterNotification(const std::string &message, Notification callback);
    /// Runs the message's callbacks with no argument; nothing when it has none.
    static void SendNotification(const std::string &message);
    /// Runs the message's callbacks with the argument; nothing when it has none.
    static void SendNotification(const std::string &message, engine::Ref<engine::Object> argument);
};

} // namespace game
