// Checks the kinds of the members of a glTF document before it is read, so a member of the wrong kind (a name that is
// a number, an index that is negative or text, an object where a list belongs) refuses the file with its place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

/// True when the glTF JSON (of a .gltf, or the JSON chunk of a .glb) has members of the kinds the format gives
/// them; otherwise false with the error naming the member ("meshes[0].primitives: expected a list").
bool CheckGltfKinds(std::span<const uint8_t> bytes, bool binary, std::string &error);

} // namespace engine
