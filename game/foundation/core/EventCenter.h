// The synchronous, process-wide broadcast table: one listener list per code, one signature per list.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "game/foundation/core/EventTypeEnum.h"

namespace game {

/// A programming error on the event table (mixed signatures, bad removal); carries one of the fixed texts.
class EventCenterException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A listener: who receives (identity and, for engine objects, liveness), which handler, and the call.
/// Two listeners made from the same receiver and handler are equal, which is how one is removed.
template <class... A> struct CallBack {
    const void *target = nullptr;
    std::string handlerKey;
    std::shared_ptr<engine::ObjectLife> life;
    std::function<void(A...)> fn;

    /// False once the receiving engine object is destroyed; such a listener is skipped.
    bool Alive() const { return !life || life->alive; }
    friend bool operator==(const CallBack &a, const CallBack &b) {
        return a.target == b.target && a.handlerKey == b.handlerKey;
    }
};

/// A listener calling a member function of its receiver; equal for the same receiver and member.
template <class C, class... A> CallBack<A...> MakeCallBack(C *receiver, void (C::*method)(A...)) {
    CallBack<A...> cb;
    cb.target = receiver;
    cb.handlerKey.assign(typeid(C).name());
    cb.handlerKey.push_back('#');
    cb.handlerKey.append(reinterpret_cast<const char *>(&method), sizeof(method));
    if constexpr (std::is_base_of_v<engine::Object, C>)
        cb.life = receiver->Life();
    cb.fn = [receiver, method](A... args) { (receiver->*method)(args...); };
    return cb;
}

/// A listener from any callable; `key` names the handler so that the same listener can be removed later.
template <class... A>
CallBack<A...> MakeCallBack(const void *receiver, std::string key, std::type_identity_t<std::function<void(A...)>> fn,
                            std::shared_ptr<engine::ObjectLife> life = nullptr) {
    CallBack<A...> cb;
    cb.target = receiver;
    cb.handlerKey = std::move(key);
    cb.life = std::move(life);
    cb.fn = std::move(fn);
    return cb;
}

/// Static broadcast table keyed by EventTypeEnum; listeners run synchronously, in the order added.
class EventCenter {
  public:
    template <class... A> static void AddListener(EventTypeEnum code, CallBack<A...> listener) {
        auto &table = Table();
        auto it = table.find(code);
        if (it != table.end())
            Prune(table, it);
        it = table.find(code);
        if (it == table.end())
            it = table.emplace(code, Entry{SignatureName<A...>(), {}}).first;
        Entry &entry = it->second;
        if (!entry.listeners.empty() && entry.signature != SignatureName<A...>()) {
            throw EventCenterException("尝试为事件" + std::string(EventTypeName(code)) +
                                       "添加不同类型的委托，当前事件所对应的委托是" + entry.signature +
                                       "，要添加的委托类型为" + SignatureName<A...>());
        }
        entry.signature = SignatureName<A...>();
        entry.listeners.push_back(std::make_shared<Holder<A...>>(std::move(listener)));
    }

    template <class... A> static void RemoveListener(EventTypeEnum code, const CallBack<A...> &listener) {
        auto &table = Table();
        auto it = table.find(code);
        const std::string name = EventTypeName(code);
        if (it == table.end())
            throw EventCenterException("移除监听错误：没有事件码" + name);
        Entry &entry = it->second;
        if (entry.listeners.empty())
            throw EventCenterException("移除监听错误：事件" + name + "没有对应的委托");
        if (entry.signature != SignatureName<A...>()) {
            throw EventCenterException("移除监听错误：尝试为事件" + name + "移除不同类型的委托，当前委托类型为" +
                                       entry.signature + "，要移除的委托类型为" + SignatureName<A...>());
        }
        for (auto r = entry.listeners.rbegin(); r != entry.listeners.rend(); ++r) {
            auto *holder = static_cast<Holder<A...> *>(r->get());
            if (holder->cb == listener) {
                entry.listeners.erase(std::next(r).base());
                break;
            }
        }
        if (entry.listeners.empty())
            table.erase(it);
    }

    template <class... A> static void Broadcast(EventTypeEnum code, A... args) {
        auto &table = Table();
        auto it = table.find(code);
        if (it == table.end())
            return;
        if (it->second.signature != SignatureName<A...>()) {
            throw EventCenterException("广播事件错误：事件" + std::string(EventTypeName(code)) +
                                       "对应委托具有不同的类型");
        }
        // Run over the list as it stood when the broadcast began.
        auto snapshot = it->second.listeners;
        for (auto &base : snapshot) {
            auto *holder = static_cast<Holder<A...> *>(base.get());
            if (holder->cb.Alive())
                holder->cb.fn(args...);
        }
    }

    /// Number of listeners of a code, dead ones included (tests and diagnostics).
    static size_t ListenerCount(EventTypeEnum code);
    /// True while the table holds an entry for the code.
    static bool HasEntry(EventTypeEnum code);
    /// Empties the table (tests only).
    static void ClearForTests();

    /// The name of a listener signature as the error texts give it: "CallBack", "CallBack<int>", ...
    template <class... A> static std::string SignatureName() {
        std::string name = "CallBack";
        if constexpr (sizeof...(A) > 0) {
            name += "<";
            bool first = true;
            ((name += (first ? "" : ","), name += ArgName<A>(), first = false), ...);
            name += ">";
        }
        return name;
    }

  private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual bool Alive() const = 0;
    };
    template <class... A> struct Holder : HolderBase {
        explicit Holder(CallBack<A...> c) : cb(std::move(c)) {}
        bool Alive() const override { return cb.Alive(); }
        CallBack<A...> cb;
    };
    struct Entry {
        std::string signature;
        std::vector<std::shared_ptr<HolderBase>> listeners;
    };
    using TableType = std::map<EventTypeEnum, Entry>;

    static TableType &Table();
    /// Drops listeners whose receiver is gone, and the entry when none is left.
    static void Prune(TableType &table, TableType::iterator it);

    template <class T> static std::string ArgName() {
        if constexpr (std::is_same_v<T, int>) {
            return "int";
        } else if constexpr (std::is_same_v<T, std::string>) {
            return "string";
        } else if constexpr (std::is_same_v<T, float>) {
            return "float";
        } else if constexpr (std::is_same_v<T, bool>) {
            return "bool";
        } else {
            return engine::DemangledTypeName(typeid(T));
        }
    }
};

} // namespace game
