// The desktop stand-in of the phone's plugin bridge: the game calls a plugin's static method by class name, and the
// plugin answers later with a named message to a scene object. Plugins the desktop has are registered here.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Static plugin methods by class and method name; main thread only.
class AndroidBridge {
  public:
    using StaticMethod = std::function<void(const std::vector<std::string> &args)>;

    /// Makes `className.method` callable (replaces one of the same name).
    static void RegisterStatic(const std::string &className, const std::string &method, StaticMethod body);
    /// Calls a plugin method; false, with a log line, when this platform has no such plugin.
    static bool CallStatic(const std::string &className, const std::string &method,
                           const std::vector<std::string> &args = {});
    /// Sends `message` with a text to the active object named `objectName` on the next drain of the main-thread
    /// queue, as a plugin answers; nothing when no such object exists then.
    static void SendMessageLater(const std::string &objectName, const std::string &message, const std::string &text);
    /// Forgets every registered method.
    static void Clear();
};

/// The deep-link plugin: "start" (receiver object name) asks for the link the game was opened with; the answer is
/// "ReceiveURI" with the link, sent to that object. On the desktop the link comes from the command line.
class DeepLinkPlugin {
  public:
    static constexpr const char *kClassName = "com.qor.deeplink.GetDeepLinkURI";

    /// The link the program was opened with (the --deep-link option); registers the plugin.
    static void SetLaunchLink(std::string link);
    /// A link opening the running game again: answered at once to the receiver that asked, if any.
    static void Deliver(const std::string &link);
    /// Registers the plugin's "start" method (SetLaunchLink does it too).
    static void Register();
    /// Forgets the launch link and the receiver (tests).
    static void Reset();
};

} // namespace engine
