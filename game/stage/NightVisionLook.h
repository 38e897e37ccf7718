// The glowing look every target's body takes in night vision, shared by ground animals and fish.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

namespace game::nightvision {

/// Resource path of the shared night-vision material.
inline constexpr const char *kMaterial = "EnemyPrefab/My/aninightvisionmat";

/// A copy of the shared night-vision material carrying the body's own texture; none when the resource is missing.
std::shared_ptr<engine::Material> MakeMaterial(const std::shared_ptr<engine::Material> &normal);

/// Puts `material` on the body's renderer (nothing when either is missing).
void Wear(engine::GameObject *body, const std::shared_ptr<engine::Material> &material);

} // namespace game::nightvision
