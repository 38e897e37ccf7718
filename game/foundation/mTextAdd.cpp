/*
 * Fills the object's text with the local string for m_key at start, then registers that text and
 * key with LanguageManager.
 */
#include "game/foundation/mTextAdd.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/LanguageManager.h"

namespace game {

void mTextAdd::Start() {
    SetValue();
    LanguageManager::Instance().addtex(GetComponent<engine::Text>(), m_key);
}

void mTextAdd::SetValue() {
    // A key without a local string shows as empty text.
    if (auto *text = GetComponent<engine::Text>())
        text->SetText(DataManager::Instance().GetLocalText(m_key).value_or(""));
}

} // namespace game
