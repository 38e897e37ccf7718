// What the services read of the stage controller, which lives in the stage library above them.
#pragma once

#include "game/foundation/save/DateTime.h"

namespace game {

/// The stage controller as the service facade and the analytics see it; the controller registers itself when it
/// wakes and clears itself when it is destroyed.
class IStageFacts {
  public:
    virtual ~IStageFacts() = default;
    /// The pending reward code of the last rewarded-advert request.
    virtual int PendingRewardCode() const = 0;
    /// The test flag: rewards are granted at once instead of asking for adverts.
    virtual bool isceshi() const = 0;
    /// Id of the current stage.
    virtual int NowLevel() const = 0;
    /// The local time the current stage started (noted by the stage-start report).
    virtual DateTime StageStartTime() const = 0;
    virtual void SetStageStartTime(const DateTime &when) = 0;
};

/// The stage controller when one is awake; null otherwise. Never makes one.
IStageFacts *StageFacts();
/// Called by the controller when it wakes and when it is destroyed.
void RegisterStageFacts(IStageFacts &facts);
void ClearStageFacts(IStageFacts &facts);

} // namespace game
