// What one frame draws, as the back ends receive it: the shadow map, camera passes over sorted draw lists, then
// interface quads.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/CameraMath.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Billboards.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/LineDrawing.h"
#include "engine/render/Mesh.h"

namespace engine {

class Material;
class RenderTexture;
class Texture;
class GlyphAtlas;

/// One submesh of one renderer with its material and world matrix. Pointers are valid while the frame is drawn.
struct DrawItem {
    const Mesh *mesh = nullptr;
    int submesh = 0;
    const Material *material = nullptr;
    Matrix4x4 model{1.0f};
    /// Distance from the camera along its forward axis (sorting).
    float depth = 0.0f;
    /// The renderer's world bounds (where on screen the item can draw).
    MeshBounds bounds;
    int queue = 0;
    /// The drawn object's name and instance id (tests, debugging).
    std::string objectName;
    int objectId = 0;
    /// Whether a lit material here is darkened by the main light's shadows.
    bool receiveShadows = true;
    /// A skinned mesh's bone palette (mesh space to the renderer's space per bone), shared by the renderer's
    /// submeshes; null for a rigid mesh.
    std::shared_ptr<const std::vector<Matrix4x4>> bones;
};

/// The main light's shadow map for the frame: one depth pass over the casters, seen along the light by an
/// orthographic box that holds the main camera's view out to the shadow distance.
struct ShadowPass {
    /// False when no light casts or nothing casts into the box: then there is no depth pass and nothing is darkened.
    bool active = false;
    /// Several filtered samples per pixel (soft) or one (hard).
    bool soft = false;
    /// World to light space, and light space to clip space (depth -1 nearest the light, +1 farthest).
    Matrix4x4 viewMatrix{1.0f};
    Matrix4x4 projection{1.0f};
    /// Width and height of the map in texels.
    int resolution = 1024;
    /// Share of the light a shadow takes away (0 to 1).
    float strength = 1.0f;
    /// Depth bias as a fraction of the box's depth, and the normal offset of receivers in world units.
    float depthBias = 0.0f;
    float normalOffset = 0.0f;
    /// Distance from the drawing camera beyond which shadows have faded out.
    float distance = 60.0f;
    /// Opaque lit submeshes of the renderers that cast into the box.
    std::vector<DrawItem> casters;
};

/// The lighting the lit shader uses for a camera pass.
struct LightingState {
    /// Direction the main light shines along (world), and its colour times intensity; black when there is none.
    Vector3 direction{0.0f, -1.0f, 0.0f};
    Color color = Color::black;
    Color ambient = Color::black;
    bool fog = false;
    Color fogColor = Color::gray;
    /// Fog mode (0 linear, 1 exponential, 2 exponential squared), density, start, end.
    Vector4 fogParams{2.0f, 0.01f, 0.0f, 300.0f};
};

/// One camera's part of the frame.
struct CameraPass {
    std::string cameraName;
    CameraView view;
    Matrix4x4 viewMatrix{1.0f};
    Matrix4x4 projection{1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background = Color::black;
    /// The texture drawn into, or null for the screen.
    std::shared_ptr<RenderTexture> target;
    /// Pixels of the target drawn into.
    Rect viewport;
    /// Opaque items front to back, then transparent items back to front.
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    /// Particles: every billboard the camera sees, back to front, drawn after the transparent items in batches of
    /// one texture and blend.
    std::vector<Billboard> billboards;
    std::vector<BillboardBatch> billboardBatches;
    std::vector<Line> lines;
    std::vector<EffectPass> effects;
    LightingState lighting;
};

/// A textured, tinted quad of the interface in screen pixels (origin lower left).
struct UiQuad {
    /// Corners: lower-left, upper-left, upper-right, lower-right.
    Vector2 corners[4];
    Vector2 uv[4]{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Color color = Color::white;
    /// The sampled texture (null: plain colour); with glyphs the texture is the glyph atlas' alpha.
    std::shared_ptr<Texture> texture;
    bool glyphs = false;
    /// Clip rect in screen pixels, when a mask above it clips it.
    bool clipped = false;
    Rect clip;
    /// The element's object name (tests, debugging).
    std::string objectName;
};

/// A run of consecutive interface quads drawn in one call: same texture, same kind and same clip.
struct UiBatch {
    /// Index of the first quad in RenderFrame::ui and the number of quads.
    size_t first = 0;
    size_t count = 0;
    /// The clip rect (screen pixels) the back end scissors the run to, when `clipped`.
    bool clipped = false;
    Rect clip;
};

/// A whole frame.
struct RenderFrame {
    /// Screen size in pixels.
    int width = 0;
    int height = 0;
    std::vector<CameraPass> cameras;
    /// Interface quads, bottom first.
    std::vector<UiQuad> ui;
    /// The quads of `ui` in draw calls, in order (a new batch where the texture or the clip changes).
    std::vector<UiBatch> uiBatches;
    /// The glyph atlas the glyph quads sample (null without text).
    const GlyphAtlas *glyphAtlas = nullptr;
    /// The shadow map drawn before the cameras and sampled by their lit materials.
    ShadowPass shadow;
};

} // namespace engine
