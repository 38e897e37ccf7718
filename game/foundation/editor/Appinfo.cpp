/*
 * Keeps its object alive across scene loads; the static lookup returns null.
 */
#include "game/foundation/editor/Appinfo.h"

#include "engine/core/GameObject.h"

namespace game {

Appinfo *Appinfo::Get() { return nullptr; }

void Appinfo::Start() { engine::GameObject::DontDestroyOnLoad(&gameObject()); }

} // namespace game
