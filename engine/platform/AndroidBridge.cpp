/*
 * Keeps a process-wide table of plugin methods and runs them by class and method name. Calls run
 * synchronously, while answers to scene objects go through the main-thread queue. The deep-link
 * plugin builds on both: its "start" method records the receiver and posts the launch link, and
 * later links go to that same receiver.
 */
#include "engine/platform/AndroidBridge.h"

#include <map>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/threads/MainThreadQueue.h"

namespace engine {

namespace {

std::map<std::pair<std::string, std::string>, AndroidBridge::StaticMethod> &Methods() {
    static std::map<std::pair<std::string, std::string>, AndroidBridge::StaticMethod> methods;
    return methods;
}

struct DeepLinkState {
    std::string launchLink;
    std::string receiver;
};

DeepLinkState &LinkState() {
    static DeepLinkState state;
    return state;
}

} // namespace

void AndroidBridge::RegisterStatic(const std::string &className, const std::string &method, StaticMethod body) {
    Methods()[{className, method}] = std::move(body);
}

bool AndroidBridge::CallStatic(const std::string &className, const std::string &method,
                               const std::vector<std::string> &args) {
    auto it = Methods().find({className, method});
    if (it == Methods().end()) {
        Debug::LogWarningf("No plugin {} with a method {} on this platform", className, method);
        return false;
    }
    StaticMethod body = it->second; // the method may register others
    body(args);
    return true;
}

void AndroidBridge::SendMessageLater(const std::string &objectName, const std::string &message,
                                     const std::string &text) {
    // The strings are captured by value because the caller's may be gone when the queue drains.
    // The object is looked up only then, so one created in between still gets the message.
    MainThreadQueue::Main().Post([objectName, message, text] {
        if (GameObject *target = GameObject::Find(objectName))
            target->SendMessage(message, text, SendMessageOptions::DontRequireReceiver);
    });
}

void AndroidBridge::Clear() { Methods().clear(); }

void DeepLinkPlugin::Register() {
    AndroidBridge::RegisterStatic(kClassName, "start", [](const std::vector<std::string> &args) {
        if (args.empty())
            return;
        // The receiver is kept even when there is no launch link, so that a later Deliver can
        // reach it.
        LinkState().receiver = args.front();
        if (!LinkState().launchLink.empty())
            AndroidBridge::SendMessageLater(args.front(), "ReceiveURI", LinkState().launchLink);
    });
}

void DeepLinkPlugin::SetLaunchLink(std::string link) {
    LinkState().launchLink = std::move(link);
    Register();
}

void DeepLinkPlugin::Deliver(const std::string &link) {
    if (!LinkState().receiver.empty())
        AndroidBridge::SendMessageLater(LinkState().receiver, "ReceiveURI", link);
}

// The registered "start" method stays in the table; only AndroidBridge::Clear removes it.
void DeepLinkPlugin::Reset() { LinkState() = {}; }

} // namespace engine
