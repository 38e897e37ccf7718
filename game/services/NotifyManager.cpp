/*
 * Maps each message name to a single callable, growing it into a chain as more callbacks register,
 * and runs that chain when the message is sent.
 */
#include "game/services/NotifyManager.h"

#include <utility>

namespace game {

void NotifyManager::RegisterNotification(const std::string &message, Notification callback) {
    if (!callback)
        return;
    auto it = callbacks.find(message);
    if (it == callbacks.end()) {
        callbacks.emplace(message, std::move(callback));
        return;
    }
    // Wraps the earlier chain, so callbacks run in registration order, and one registered twice
    // runs twice.
    it->second = [first = std::move(it->second), next = std::move(callback)](engine::Ref<engine::Object> arg) {
        first(arg);
        next(arg);
    };
}

void NotifyManager::SendNotification(const std::string &message) { SendNotification(message, {}); }

void NotifyManager::SendNotification(const std::string &message, engine::Ref<engine::Object> argument) {
    auto it = callbacks.find(message);
    if (it == callbacks.end())
        return;
    Notification run = it->second; // a callback may register more
    run(std::move(argument));
}

} // namespace game
