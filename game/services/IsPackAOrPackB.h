// The store-review switch: variant B of the app while it is under store review, kept in a preference. Nothing in
// the game builds it or reads the variant, and it is inert: it never asks a server, so its checks never finish.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace ZK {

class IsPackAOrPackB {
  public:
    /// The preference that holds the variant (1 = B).
    static constexpr const char *kPreference = "IsPackAOrPackB_IsPackB";

    /// Registers the debug switch and starts the first check on the root's object.
    explicit IsPackAOrPackB(engine::Behaviour &root);

    bool GetIsPackB() const { return isPackB; }
    bool GetIsRequerOver() const { return isMainSetPackBOver; }
    void MainSetPackB();
    void CheckAttributeTo();
    void SetPackB();
    void SetRequreOver();
    void SendPackBAdjust();
    /// Runs a routine on the root's object.
    void RunOnRoot(engine::Routine routine);

    static bool IsPackB();
    static void IsPackB(bool packB);
    static std::string AdjustAttribute();
    static std::string MoneyAttribute();
    static std::string BIName();
    /// Always none.
    static std::string ADID() { return {}; }

    engine::Ref<engine::Behaviour> mSDKBehaviour;
    bool isPackB = false;
    bool isMainSetPackBOver = false;

  private:
    engine::Routine FirstCheck();
    engine::Routine SecondCheck();
};

} // namespace ZK
