/*
 * Simulates three phone SDKs in process: advert mediation, attribution and the social network.
 * Each is a single static object that records what it is asked and answers from settings the
 * caller can change. Advert answers go through the main-thread queue, the advertising id is
 * answered on a worker thread, and the social calls answer before they return. For adverts, a load
 * marks a unit ready, a show uses up that readiness, and the display then ends through a card, a
 * held state or a queued close. Reset has to deal with answers still on their way, by a generation
 * number for adverts and by joining the threads for attribution.
 */
#include "game/services/ScriptedAdvert.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "game/services/AdvertCard.h"

namespace game {

ScriptedAdvert &ScriptedAdvert::Get() {
    static ScriptedAdvert sdk;
    return sdk;
}

void ScriptedAdvert::Later(std::function<void()> action) {
    // Answers of an earlier run (before Reset) are dropped.
    engine::MainThreadQueue::Main().Post([this, generation = generation_, action = std::move(action)] {
        // The number was copied when the action was queued. An action queued in generation 0 finds
        // 1 after a Reset and does nothing.
        if (generation == generation_)
            action();
    });
}

void ScriptedAdvert::SetSdkKey(const std::string &key) {
    sdkKey = key;
    calls.push_back("sdk key");
}

void ScriptedAdvert::SetUserId(const std::string &id) {
    userId = id;
    calls.push_back("user id");
}

void ScriptedAdvert::SetHasUserConsent(bool consent) {
    hasUserConsent = consent;
    consentFlagsSet = true;
}

void ScriptedAdvert::SetDoNotSell(bool value) { doNotSell = value; }

void ScriptedAdvert::SetIsAgeRestrictedUser(bool restricted) { ageRestrictedUser = restricted; }

void ScriptedAdvert::Initialize(std::function<void()> onInitialised) {
    calls.push_back("init");
    Later([this, onInitialised = std::move(onInitialised)] {
        // Set before the callback, so IsInitialized() is already true inside it.
        initialised_ = true;
        if (onInitialised)
            onInitialised();
    });
}

void ScriptedAdvert::Load(bool rewarded, const std::string &unit) {
    calls.push_back(std::string("load ") + (rewarded ? "RV " : "IV ") + unit);
    // The call is recorded but gets neither a loaded nor a failed answer, which leaves the caller
    // to its own timeout.
    if (!answerLoads)
        return;
    // Sampled at the call, so changing the script afterwards affects later loads only. The
    // callbacks, in contrast, are looked up when the answer runs.
    const bool fill = rewarded ? fillRewarded : fillInterstitial;
    Later([this, rewarded, unit, fill] {
        if (fill)
            ready_[{rewarded, unit}] = true;
        auto &cb = fill ? For(rewarded).loaded : For(rewarded).loadFailed;
        if (cb)
            cb(unit);
    });
}

void ScriptedAdvert::Show(bool rewarded, const std::string &unit) {
    calls.push_back(std::string("show ") + (rewarded ? "RV " : "IV ") + unit);
    // Readiness is spent here, not at the display: a second show of the same unit without a new
    // load fails, and the game may load again as soon as this show ends.
    const bool ready = ready_.erase({rewarded, unit}) != 0;
    const Outcome what = outcome;
    Later([this, rewarded, unit, ready, what] {
        // Decided before the card is tried, so ShowFail also applies when showCard is set.
        if (!ready || what == Outcome::ShowFail) {
            if (For(rewarded).displayFailed)
                For(rewarded).displayFailed(unit);
            return;
        }
        if (For(rewarded).displayed)
            For(rewarded).displayed(unit);
        if (For(rewarded).revenuePaid)
            For(rewarded).revenuePaid(unit);
        // When no card can be opened, the display carries on with the scripted outcome below.
        if (showCard && OpenCard(rewarded, unit))
            return;
        if (what == Outcome::Hold) {
            held_ = Held{true, rewarded, unit};
            return;
        }
        // Queued separately, so the close is not delivered inside the same action as the displayed
        // callback.
        Later([this, rewarded, unit, what] { Close(rewarded, unit, what == Outcome::Pay); });
    });
}

bool ScriptedAdvert::OpenCard(bool rewarded, const std::string &unit) {
    auto prefab = engine::Resources::Load<engine::GameObject>(AdvertCard::kTemplate);
    if (!prefab)
        return false;
    engine::GameObject &made = engine::Instantiate(*prefab);
    auto *card = made.GetComponent<AdvertCard>();
    if (!card) {
        // The instance is already in the scene, so it is destroyed before falling back; otherwise
        // it would stay behind.
        engine::Object::Destroy(&made);
        return false;
    }
    cardOpen_ = true;
    const unsigned generation = generation_;
    card->Begin(rewarded, [this, generation, rewarded, unit](bool seen) {
        // The card reports whenever the player closes it, perhaps after a Reset, so it needs the
        // same generation test as Later.
        if (generation != generation_)
            return;
        cardOpen_ = false;
        Close(rewarded, unit, seen);
    });
    return true;
}

void ScriptedAdvert::Close(bool rewarded, const std::string &unit, bool pay) {
    // The reward comes before the hidden callback, and interstitials never pay, whatever `pay`
    // says.
    if (rewarded && pay && rewarded_.reward)
        rewarded_.reward(unit);
    if (For(rewarded).hidden)
        For(rewarded).hidden(unit);
}

bool ScriptedAdvert::Finish(bool pay) {
    if (!held_.active)
        return false;
    const Held held = held_;
    // Cleared before the callbacks run, so a callback sees Holding() false and a nested Finish
    // returns false instead of closing the advert twice.
    held_ = Held{};
    Close(held.rewarded, held.unit, pay);
    return true;
}

void ScriptedAdvert::CreateBanner(const std::string &unit) { calls.push_back("banner create " + unit); }
void ScriptedAdvert::ShowBanner(const std::string &unit) {
    calls.push_back("banner show " + unit);
    // One flag serves all units: hiding any banner clears it.
    bannerVisible = true;
}
void ScriptedAdvert::HideBanner(const std::string &unit) {
    calls.push_back("banner hide " + unit);
    bannerVisible = false;
}
void ScriptedAdvert::CreateMRec(const std::string &unit) { calls.push_back("mrec create " + unit); }
void ScriptedAdvert::ShowMRec(const std::string &unit) {
    calls.push_back("mrec show " + unit);
    mrecVisible = true;
}
void ScriptedAdvert::HideMRec(const std::string &unit) {
    calls.push_back("mrec hide " + unit);
    mrecVisible = false;
}
void ScriptedAdvert::ShowMediationDebugger() { ++debuggerOpened; }

int ScriptedAdvert::Count(const std::string &prefix) const {
    int n = 0;
    // rfind with position 0 matches only at the start. After "load RV a", "load IV b" and "show RV
    // a", the prefix "load" counts 2.
    for (const auto &call : calls)
        n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void ScriptedAdvert::Reset() {
    // The assignment below puts every field back to its default, the generation included. Saving
    // the next number first keeps it rising: from 4 it goes to 5, not 0, so no queued answer of an
    // earlier run can match.
    const unsigned generation = generation_ + 1;
    *this = ScriptedAdvert{};
    generation_ = generation;
}

// ---------------------------------------------------------------- attribution

ScriptedAttribution &ScriptedAttribution::Get() {
    static ScriptedAttribution sdk;
    return sdk;
}

ScriptedAttribution::~ScriptedAttribution() {
    // Destroying a std::thread that is still joinable terminates the process.
    for (auto &t : threads_)
        t.join();
}

void ScriptedAttribution::Configure(const std::string &token, const std::string &env) {
    appToken = token;
    environment = env;
}

void ScriptedAttribution::Start() {
    started = true;
    // A second Start restarts the wait, so an id that was known can become unknown again.
    startedAt_ = engine::Time::realtimeAsDouble();
}

void ScriptedAttribution::TrackEvent(Event event) { events.push_back(std::move(event)); }

bool ScriptedAttribution::Known() const {
    // With a delay of 3 and a start at 10.0, the id is unknown at 12.9 and known at 13.0.
    return started && deviceIdDelay >= 0 && engine::Time::realtimeAsDouble() - startedAt_ >= deviceIdDelay;
}

std::string ScriptedAttribution::GetAdid() const { return Known() ? deviceId : std::string(); }

std::string ScriptedAttribution::GetAttributionNetwork() const { return Known() ? network : std::string(); }

void ScriptedAttribution::GetGoogleAdId(std::function<void(std::string)> answer) {
    // The id is copied on the calling thread, so the worker never reads the member. The answer
    // itself runs on the worker and must not touch main-thread state without its own
    // synchronisation.
    threads_.emplace_back([answer = std::move(answer), id = advertisingId] { answer(id); });
}

// Must not be called from inside an answer, because a thread cannot join itself.
void ScriptedAttribution::WaitForAnswers() {
    for (auto &t : threads_)
        t.join();
    // Joined threads are dropped because joining one twice throws.
    threads_.clear();
}

void ScriptedAttribution::Reset() {
    // Comes first, so no worker of the earlier run can still answer after the reset. The fields
    // are then restored one by one, since an object holding threads cannot be copied over; a new
    // field needs its own line here, matching its default in the header.
    WaitForAnswers();
    deviceId = "standin-adid-0001";
    deviceIdDelay = 3.0;
    network = "Organic";
    advertisingId = "standin-gaid-0001";
    adTrackingEnabled = true;
    events.clear();
    appToken.clear();
    environment.clear();
    started = false;
    startedAt_ = 0;
}

// ---------------------------------------------------------------- social network

ScriptedSocial &ScriptedSocial::Get() {
    static ScriptedSocial sdk;
    return sdk;
}

// The callback runs before this returns, so the caller must be ready for it at the time of the
// call.
void ScriptedSocial::Initialize(const std::function<void()> &onInitialised) {
    calls.emplace_back("init");
    engine::Debug::Log("Social SDK stand-in: initialised");
    if (onInitialised)
        onInitialised();
}

void ScriptedSocial::FetchDeferredAppLink(const std::function<void()> &onAnswered) {
    calls.emplace_back("fetch deferred app link");
    engine::Debug::Log("Social SDK stand-in: no deferred app link");
    if (onAnswered)
        onAnswered();
}

} // namespace game
