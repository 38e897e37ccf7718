/*
 * Chains three service hooks, each starting from the previous one's callback, and ends quietly at
 * the first hook that is unset when its turn comes.
 */
#include "game/services/ZFBHelper.h"

#include "game/services/DormantServiceHooks.h"

namespace ZK {

ZFBHelper::ZFBHelper() {
    if (!DormantServiceHooks::SocialInit)
        return;
    DormantServiceHooks::SocialInit([] {
        if (!DormantServiceHooks::SocialFetchDeferredAppLink)
            return;
        DormantServiceHooks::SocialFetchDeferredAppLink([] {
            if (DormantServiceHooks::Track)
                DormantServiceHooks::Track("deeplink");
        });
    });
}

} // namespace ZK
