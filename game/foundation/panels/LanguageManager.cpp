/*
 * Each label is kept under a running number, and a renewal pass looks up the text of every id
 * again and drops the entries whose widget has gone.
 */
#include "game/foundation/panels/LanguageManager.h"

#include "game/foundation/tables/DataManager.h"

namespace game {

bool texdata::renewtex() {
    if (!tex)
        return false;
    tex->SetText(DataManager::Instance().GetLocalText(id).value_or(""));
    return true;
}

LanguageManager &LanguageManager::Instance() {
    static LanguageManager registry;
    return registry;
}

void LanguageManager::addtex(engine::Text *tex, const std::string &id) {
    texlist[index] = texdata{engine::Ref<engine::Text>(tex), id};
    ++index;
}

void LanguageManager::RenewAllTex() {
    DeleteList.clear();
    for (auto &[number, data] : texlist) {
        if (!data.renewtex())
            DeleteList.push_back(number);
    }
    // Erasing waits until the loop is over, because removing the current map entry inside the
    // range-for would invalidate its iterator.
    for (int number : DeleteList)
        texlist.erase(number);
}

} // namespace game
