/*
 * Keeps its game object alive across scene loads once it has woken.
 */
#include "game/stage/FlyAnimalsArea.h"

#include "engine/core/GameObject.h"

namespace game {

void FlyAnimalsArea::Awake() { engine::GameObject::DontDestroyOnLoad(&gameObject()); }

} // namespace game
