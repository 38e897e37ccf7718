/*
 * A label fetches its text on start and hands its widget and id to LanguageManager, which renews
 * it from then on without calling this component.
 */
#include "game/foundation/panels/mTextAdd.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/foundation/panels/LanguageManager.h"
#include "game/foundation/tables/DataManager.h"

namespace game {

void mTextAdd::Start() {
    SetValue();
    // The registry stores its own copy of the id, so a later change of m_key does not reach it.
    LanguageManager::Instance().addtex(GetComponent<engine::Text>(), m_key);
}

void mTextAdd::SetValue() {
    if (auto *text = GetComponent<engine::Text>())
        text->SetText(DataManager::Instance().GetLocalText(m_key).value_or(""));
}

} // namespace game
