#include "engine/core/Component.h"

#include <map>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/GameObject.h"

namespace engine {

int typecast::IdOf(const std::type_info &type) {
    // Guarded: a worker may build objects off the main thread. Reached once per object and class.
    static std::mutex lock;
    static auto *ids = new std::unordered_map<const std::type_info *, int>;
    std::lock_guard<std::mutex> hold(lock);
    return ids->emplace(&type, static_cast<int>(ids->size())).first->second;
}

Component::~Component() = default;

Transform &Component::transform() const { return gameObject_->transform(); }

const std::string &Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

void Component::SetName(std::string name) {
    if (gameObject_)
        gameObject_->SetName(std::move(name));
}

const std::string &Component::tag() const { return gameObject_->tag(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

const char *Component::TypeName() const {
    // The C++ name without namespaces, computed once per type.
    static std::map<std::type_index, std::string> names;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto [it, added] = names.try_emplace(std::type_index(typeid(*this)));
    if (added) {
        std::string full = DemangledTypeName(typeid(*this));
        auto colon = full.rfind("::");
        it->second = colon == std::string::npos ? full : full.substr(colon + 2);
    }
    return it->second.c_str();
}

void Component::RegisterMessage(const std::string &message, MessageHandler handler) {
    messages_[message] = std::move(handler);
}

void Component::UnregisterMessage(const std::string &message) { messages_.erase(message); }

const MessageHandler *Component::FindMessageHandler(const std::string &message) const {
    auto it = messages_.find(message);
    return it == messages_.end() ? nullptr : &it->second;
}

void Component::SendMessage(const std::string &message, const MessageArg &arg, SendMessageOptions options) {
    gameObject_->SendMessage(message, arg, options);
}

} // namespace engine
