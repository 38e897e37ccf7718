// One cell of the stage chooser's level list: the level's number and its stars.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

struct MySceneData;

/// Draws one level cell.
class LevelItem : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> text_Level;
    std::vector<engine::Ref<engine::GameObject>> starList;
    engine::Ref<engine::GameObject> mContentRootObj;
    engine::Ref<engine::Transform> bg;

    const char *TypeName() const override { return "LevelItem"; }
    template <class F> void Fields(F &f) {
        f("text_Level", text_Level);
        f("starList", starList);
        f("mContentRootObj", mContentRootObj);
        f("bg", bg);
    }

    /// First use of the cell; nothing to do.
    void Init() {}
    /// Shows a level (its number and saved stars), or hides the content when there is no row.
    void SetItemData(const MySceneData *leveldata);
    /// Shows the first `count` stars; the holder shows only when count is not 0.
    void SetStarCount(int count);
};

} // namespace game
