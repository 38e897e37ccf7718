// What the dormant service classes (the A/B switch, the social network starter) need from the rest of the service
// layer, as narrow hooks the service root fills when it wakes. Unset hooks do nothing.
#pragma once

#include <functional>
#include <string>

namespace ZK {

struct DormantServiceHooks {
    /// Tracks a service event without pairs ("packb", "deeplink") through the tracking manager.
    static inline std::function<void(const std::string &event)> Track;
    /// Adds a switch to the service debug menu: its label, its current value, and what a press does.
    static inline std::function<void(const std::string &text, std::function<bool()> value,
                                     std::function<void(bool)> onPress)>
        RegisterDebugSwitch;
    /// A text of the service configuration ("AdjustAttribute", "MoneyAttribute", "BIName"); empty when missing.
    static inline std::function<std::string(const std::string &key)> ConfigText;
    /// The social network's SDK: initialise (calls back when done), and fetch the deferred app-link data (calls
    /// back when it answers, whatever it holds).
    static inline std::function<void(std::function<void()> initialised)> SocialInit;
    static inline std::function<void(std::function<void()> answered)> SocialFetchDeferredAppLink;

    /// Forgets every hook (tests).
    static void Clear() {
        Track = {};
        RegisterDebugSwitch = {};
        ConfigText = {};
        SocialInit = {};
        SocialFetchDeferredAppLink = {};
    }
};

} // namespace ZK
