// Registration of the render components and of the loaders of textures, materials, render textures and models.
#pragma once

namespace engine {

/// Registers Camera, Light, MeshFilter, MeshRenderer, SkinnedMeshRenderer and the image effects with the component
/// registry, and the resource loaders: Texture2D and Texture (.png, .jpg, .jpeg, .tga), RenderTexture
/// (.rendertexture), Material (.mat), Model and Mesh (.gltf, .glb; a Mesh is the model's first mesh).
void RegisterRenderTypes();

} // namespace engine
