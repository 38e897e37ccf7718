// The one-shot particle effects; a member's template is "Prefabs/Particle/" + its name.
#pragma once
#include <string_view>

namespace game {

/// Particle effects.
enum class EParticleType : int {
    Default = 0,
    水花溅落 = 1,
    击中鸟雀 = 2,
    鸭子起飞 = 3,
};

/// The member's name; empty for a value that names no member.
std::string_view EParticleTypeName(EParticleType type);

} // namespace game
