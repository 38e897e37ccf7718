/*
 * Fills one cell of a level list from a table row and the saved star counts. SetItemData handles
 * the number and hands the stars to SetStarCount; a null row only hides the content.
 */
#include "game/stage/LevelItem.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/tables/MyData.h"

namespace game {

void LevelItem::SetItemData(const MySceneData *leveldata) {
    if (!leveldata) {
        if (mContentRootObj)
            mContentRootObj->SetActive(false);
        return;
    }
    if (mContentRootObj)
        mContentRootObj->SetActive(true);
    if (text_Level)
        text_Level->SetText(std::to_string(leveldata->id));
    const auto &stars = SaveData2::Instance().List_LevelStarCount();
    auto it = stars.find(leveldata->id);
    // A level without a saved entry shows no stars.
    SetStarCount(it == stars.end() ? 0 : it->second);
}

void LevelItem::SetStarCount(int count) {
    if (!starList.empty() && starList.front()) {
        // The holder is the first star's grandparent, so the star hierarchy must keep that depth.
        if (engine::Transform *parent = starList.front()->transform().parent()) {
            if (engine::Transform *holder = parent->parent())
                holder->gameObject().SetActive(count != 0);
        }
    }
    for (size_t i = 0; i < starList.size(); ++i) {
        // With count 2 and three stars, indexes 0 and 1 light up and 2 goes dark.
        if (starList[i])
            starList[i]->SetActive(static_cast<int>(i) < count);
    }
}

} // namespace game
