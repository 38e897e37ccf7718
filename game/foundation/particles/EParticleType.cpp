/*
 * Effect kinds become the names that complete a template path, so each string must equal its
 * template's name.
 */
#include "game/foundation/particles/EParticleType.h"

namespace game {

std::string_view EParticleTypeName(EParticleType type) {
    switch (type) {
    case EParticleType::Default:
        return "Default";
    case EParticleType::水花溅落:
        return "水花溅落";
    case EParticleType::击中鸟雀:
        return "击中鸟雀";
    case EParticleType::鸭子起飞:
        return "鸭子起飞";
    }
    // A number without a member gives an empty view.
    return {};
}

} // namespace game
