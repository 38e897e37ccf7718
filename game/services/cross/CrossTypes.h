// Registers the component types of the cross-promotion cache and screen, the deep link and the notification bus.
#pragma once

namespace game {

/// Registers CrossDownManager, CrossSaveManager, the screen's components, DeepLink and NotifyManager.
void RegisterCrossPromotionTypes();

} // namespace game
