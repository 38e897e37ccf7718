// The stand-in for the phone's advert-mediation SDK in headless and desktop runs: it loads, answers ready tests,
// shows and calls back like the real one (callbacks in a later frame), with fill, failures and the viewer's
// choices scripted by the caller, and records everything it was asked.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace game {

class ScriptedAdvert {
  public:
    /// The process's mediation SDK.
    static ScriptedAdvert &Get();

    /// What the viewer does with a full-screen advert once it is displayed.
    enum class Outcome {
        Pay,      ///< watched to its end: a rewarded advert pays, then it closes
        Close,    ///< closed early: no reward
        ShowFail, ///< the display fails
        Hold,     ///< stays on screen until Finish
    };
    /// The SDK's callbacks of one full-screen format; each takes the unit id.
    struct Callbacks {
        std::function<void(const std::string &)> loaded, loadFailed, displayed, displayFailed, clicked, revenuePaid,
            hidden, reward;
    };

    // The script.
    /// Whether loads of each format find an advert.
    bool fillInterstitial = true;
    bool fillRewarded = true;
    /// False: loads are taken and never answered.
    bool answerLoads = true;
    Outcome outcome = Outcome::Pay;
    /// In a window: a displayed advert is a card the player watches and closes (the outcome is not used then).
    bool showCard = false;

    // What the game asked for.
    /// Every call in order: "init", "load RV <unit>", "show IV <unit>", "banner show", ...
    std::vector<std::string> calls;
    std::string sdkKey;
    std::string userId;
    bool hasUserConsent = false;
    bool doNotSell = false;
    bool ageRestrictedUser = false;
    /// Set when the game set each consent flag at least once.
    bool consentFlagsSet = false;
    bool bannerVisible = false;
    bool mrecVisible = false;
    int debuggerOpened = 0;

    // The SDK's interface.
    void SetSdkKey(const std::string &key);
    void SetUserId(const std::string &id);
    void SetHasUserConsent(bool consent);
    void SetDoNotSell(bool doNotSell);
    void SetIsAgeRestrictedUser(bool restricted);
    /// Starts the SDK; `onInitialised` runs in a later frame.
    void Initialize(std::function<void()> onInitialised);
    bool IsInitialized() const { return initialised_; }
    void SetInterstitialCallbacks(Callbacks callbacks) { interstitial_ = std::move(callbacks); }
    void SetRewardedCallbacks(Callbacks callbacks) { rewarded_ = std::move(callbacks); }
    void LoadInterstitial(const std::string &unit) { Load(false, unit); }
    void LoadRewarded(const std::string &unit) { Load(true, unit); }
    bool IsInterstitialReady(const std::string &unit) const { return ready_.count({false, unit}) != 0; }
    bool IsRewardedReady(const std::string &unit) const { return ready_.count({true, unit}) != 0; }
    void ShowInterstitial(const std::string &unit) { Show(false, unit); }
    void ShowRewarded(const std::string &unit) { Show(true, unit); }
    void CreateBanner(const std::string &unit);
    void ShowBanner(const std::string &unit);
    void HideBanner(const std::string &unit);
    void CreateMRec(const std::string &unit);
    void ShowMRec(const std::string &unit);
    void HideMRec(const std::string &unit);
    void ShowMediationDebugger();

    /// Ends a held advert: a rewarded one pays when `pay`; then it closes. False when none is held.
    bool Finish(bool pay);
    bool Holding() const { return held_.active || cardOpen_; }
    /// Calls of one kind, e.g. Count("show RV") counts rewarded shows of any unit.
    int Count(const std::string &prefix) const;
    /// Back to the starting state; answers still queued from before are dropped.
    void Reset();

  private:
    struct Held {
        bool active = false;
        bool rewarded = false;
        std::string unit;
    };
    void Load(bool rewarded, const std::string &unit);
    void Show(bool rewarded, const std::string &unit);
    void Later(std::function<void()> action);
    Callbacks &For(bool rewarded) { return rewarded ? rewarded_ : interstitial_; }
    void Close(bool rewarded, const std::string &unit, bool pay);
    bool OpenCard(bool rewarded, const std::string &unit);

    bool initialised_ = false;
    Callbacks interstitial_, rewarded_;
    std::map<std::pair<bool, std::string>, bool> ready_;
    Held held_;
    bool cardOpen_ = false;
    unsigned generation_ = 0;
};

/// The stand-in for the attribution and event-tracking SDK: events by token with callback parameters, a device id
/// that arrives after a delay, the attribution, and the advertising id answered from another thread.
class ScriptedAttribution {
  public:
    static ScriptedAttribution &Get();

    struct Event {
        std::string token;
        std::vector<std::pair<std::string, std::string>> params;
    };

    // The script.
    /// The service's device id, known this many seconds of real time after Start (0: at once; negative: never).
    std::string deviceId = "standin-adid-0001";
    double deviceIdDelay = 3.0;
    /// The attribution network, known with the device id.
    std::string network = "Organic";
    /// The advertising id answered from a worker thread (empty: none).
    std::string advertisingId = "standin-gaid-0001";
    /// The device's ad-tracking setting: false when the player limits ad tracking.
    bool adTrackingEnabled = true;

    // What the game asked for.
    std::vector<Event> events;
    std::string appToken;
    std::string environment;
    bool started = false;

    void Configure(const std::string &token, const std::string &env);
    /// Starts the service; the delays count from here.
    void Start();
    void TrackEvent(Event event);
    /// The device id once known, else empty.
    std::string GetAdid() const;
    /// The attribution network once known, else empty.
    std::string GetAttributionNetwork() const;
    /// Answers the advertising id on a worker thread.
    void GetGoogleAdId(std::function<void(std::string)> answer);
    /// Waits until every advertising-id answer asked for so far has been given (its thread has ended).
    void WaitForAnswers();
    void Reset();
    ~ScriptedAttribution();

  private:
    bool Known() const;
    double startedAt_ = 0;
    std::vector<std::thread> threads_;
};

/// The stand-in for the social network's SDK: initialising and the deferred app-link fetch answer at once (there
/// is never a deferred link on the desktop), each logged and recorded.
class ScriptedSocial {
  public:
    static ScriptedSocial &Get();

    /// Every call in order: "init", "fetch deferred app link".
    std::vector<std::string> calls;

    void Initialize(const std::function<void()> &onInitialised);
    void FetchDeferredAppLink(const std::function<void()> &onAnswered);
    void Reset() { calls.clear(); }
};

} // namespace game
