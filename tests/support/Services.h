// The services on their stand-ins for game tests: the advert-mediation and attribution stand-ins put back to
// their starting state, the service root started with the advert layer ready, and the tracked events read back by
// name.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {
class SDK;
}

namespace testsupport {

/// One event the attribution stand-in received, named by the configuration's event name of its token.
struct TrackedEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
};

/// Puts the stand-ins, the service hooks, the preferences store (emptied), the debug registry and the clock back as a
/// new launch has them, and points the event server at a closed loopback port. GameFixture runs it before each test.
void ResetServices();

/// Creates the service root ("SDK") with the attribution service knowing its device id at once, and steps frames
/// until the advert layer has loaded an interstitial and a rewarded video (the mediation stand-in fills both by
/// default). Events tracked during start-up are cleared.
game::SDK &StartServices();

/// Every event the attribution stand-in received, in order.
std::vector<TrackedEvent> TrackedEvents();
/// The events the game itself reports: without "open" and the advert layer's own "ad"/"noads" (labels "RV" and
/// "IV") and "ad_analysis".
std::vector<TrackedEvent> GameEvents();
/// The value of the first pair with this key, or "<none>".
std::string Value(const TrackedEvent &event, const std::string &key);
/// Forgets the events received so far.
void ClearTrackedEvents();

} // namespace testsupport
