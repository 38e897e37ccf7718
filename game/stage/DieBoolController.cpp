/*
 * Pays for a shot flying target: the object's name picks the share of the score basis, and the
 * result goes out as an AddScore event. Any other name pays mscore as it stands.
 */
#include "game/stage/DieBoolController.h"

#include "engine/core/Debug.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/core/EventCenter.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

void DieBoolController::DieBoolSize() {
    engine::Debug::Log("击杀+++++++++++++++++");
    AudioManager::Instance().PlaySound(AudioType::打中动物, kHitPitch);
    const std::string &n = name();
    if (n == kHummingbirdName)
        mscore = ridetarget::Award(kHummingbirdShare);
    else if (n == kDuckName)
        mscore = ridetarget::Award(kDuckShare);
    EventCenter::Broadcast(EventTypeEnum::AddScore, mscore);
}

} // namespace game
