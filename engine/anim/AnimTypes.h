// Plugs animation into resources and scene files.
#pragma once

namespace engine {

/// Registers the resource loaders of clips ("*.anim.json", one clip) and controllers ("*.controller.json"; a state's
/// clip not embedded is the clip resource of that name in the controller's folder, or at that path when it holds a
/// '/'), points Animator::SetControllerPath at Resources, and registers the "Animator" component type. Call once at
/// start-up, after RegisterEngineTypes.
void RegisterAnimTypes();

} // namespace engine
