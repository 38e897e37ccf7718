// Registration of the interface's component types for scene and template files.
#pragma once

namespace engine {

/// Registers every interface component type (rect transform, canvas, layout, widgets, list view, timeline) and the
/// names of their enum values with ComponentRegistry. Call once at start-up, before the game's own types.
void RegisterUiTypes();

} // namespace engine
