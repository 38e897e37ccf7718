// Registers the game's component types with the engine.
namespace game {
void RegisterGameTypes() {}
}  // namespace game
