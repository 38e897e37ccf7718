// An animal's swimming model as the menu shows it (aquarium, new-fish reveal, catalogue): the model, the swim clip
// and the texture from the animal's fish folder.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "game/foundation/tables/MyData.h"

namespace game::menu {

/// The folder of an animal's menu resources: "EnemyPrefab/My/fish/" + name + "/".
std::string FishFolder(const MyEnemyData &row);
/// A file name up to its first ".".
std::string Stem(const std::string &file);

/// What LoadFishModel made.
struct FishModel {
    /// The copied model (null when the folder has none).
    engine::GameObject *model = nullptr;
    engine::Animator *animator = nullptr;
};

/// Copies the animal's model under `holder`. When `unwrap`, the copy's first two children move to the holder and the
/// emptied copy is destroyed. An animator playing the swim clip as states "1" and "2" of `controller` goes on
/// `animatorOn` (the holder when null); the first skinned mesh gets the fish shader with the animal's texture and
/// this highlight. A missing model or clip gives one error line.
FishModel LoadFishModel(const MyEnemyData &row, engine::GameObject &holder, bool unwrap,
                        const std::shared_ptr<engine::AnimatorController> &controller, float highlight,
                        engine::GameObject *animatorOn = nullptr);

} // namespace game::menu
