// The persistent root: the objects placed under it in the first scene survive every stage-scene load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

/// A data asset with one text list that nothing reads.
struct GameDB {
    std::vector<std::string> strTableCN;
};

/// Keeps its object across scene loads and loads the "AssetsBundle/Data" asset.
class MyGame : public engine::Behaviour {
  public:
    /// The loaded data asset, or null when it is missing or not a GameDB.
    static std::shared_ptr<GameDB> GameDB_;

    template <class F> void Fields(F &) {}

    void Awake() override;
};

} // namespace game
