/*
 * Keeps the process-wide index of attached components, grouped by concrete class, and carries the
 * naming and message plumbing of a component. IdOf numbers classes from 0, and that number is the
 * position of a class in the two parallel lists. List enters a component there and remembers its
 * place, so that Unlist, run by the destructor, can take it out without a search. Both steps raise
 * the class's change count, which tells a cache that its copy is stale.
 */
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
    // The size is read before the insertion, so the first class gets 0 and the second 1; a class
    // already present keeps its number, as emplace leaves it alone.
    return ids->emplace(&type, static_cast<int>(ids->size())).first->second;
}

namespace {

struct AttachedLists {
    std::vector<std::vector<Component *>> byType;
    std::vector<uint64_t> changes;
};

// Never freed: components alive at exit must not reach lists that static destruction already took down.
AttachedLists &Lists() {
    static auto *lists = new AttachedLists;
    return *lists;
}

} // namespace

const std::vector<std::vector<Component *>> &typecast::Attached() { return Lists().byType; }

uint64_t typecast::AttachChanges(int typeId) {
    const auto &changes = Lists().changes;
    // A class that never had a component listed may lie past the end, and counts as 0 changes.
    return typeId >= 0 && static_cast<size_t>(typeId) < changes.size() ? changes[static_cast<size_t>(typeId)] : 0;
}

void Component::List() {
    if (listedType_ >= 0)
        return;
    AttachedLists &lists = Lists();
    const int id = TypeId();
    const auto slot = static_cast<size_t>(id);
    // Both lists grow together, so one bounds check serves both: id 5 with 2 slots present makes
    // 6.
    if (slot >= lists.byType.size()) {
        lists.byType.resize(slot + 1);
        lists.changes.resize(slot + 1, 0);
    }
    listedType_ = id;
    listedSlot_ = lists.byType[slot].size();
    lists.byType[slot].push_back(this);
    ++lists.changes[slot];
}

void Component::Unlist() {
    if (listedType_ < 0)
        return;
    AttachedLists &lists = Lists();
    // The stored id is used because, inside the destructor, typeid(*this) is already Component and
    // no longer the derived class.
    const auto type = static_cast<size_t>(listedType_);
    auto &list = lists.byType[type];
    // The last entry fills the gap, so removal takes constant time but changes the order: taking A
    // out of A, B, C leaves C, B. For the last entry itself this is a harmless self-assignment.
    Component *last = list.back();
    list[listedSlot_] = last;
    last->listedSlot_ = listedSlot_;
    list.pop_back();
    ++lists.changes[type];
    listedType_ = -1;
}

Component::~Component() { Unlist(); }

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
        // For "engine::Behaviour" the last "::" is at 6, so the text from 8 on is kept.
        it->second = colon == std::string::npos ? full : full.substr(colon + 2);
    }
    // The pointer outlives the lock because map nodes don't move and no entry is changed or erased
    // once filled.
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
