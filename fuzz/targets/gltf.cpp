// Models: a .glb when the input starts with its magic, else .gltf JSON (files it names are looked up in an empty
// folder).
#include "engine/render/Model.h"
#include "fuzz/FuzzTarget.h"

WILDSHOT_FUZZ_TARGET(gltf) {
    fuzz::BootOnce();
    const bool binary = size >= 4 && fuzz::Text(data, 4) == "glTF";
    auto model = engine::Model::Parse({data, size}, binary, (fuzz::ScratchDir() / "nothing").string(), "Fuzz");
    (void)model;
    return 0;
}
