// The OpenGL ES 3.0 back end: draws frames with the context current on this thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class Material;
class Mesh;
class Texture;
/// A rigid copy of a mesh in an instanced draw (defined with the device).
struct GlInstance;

/// Draws the shadow map, camera passes (skinned and rigid meshes, particle billboards, lines, image effects) and the
/// interface with OpenGL ES 3.0. Meshes, textures and render targets are uploaded on first use and again when their
/// version changes; uploads not used for a while are freed. Needs a current context when made, while drawing and when
/// destroyed.
class GlRenderDevice : public RenderDevice {
  public:
    /// Compiles the programs; check IsReady() (a failure is logged).
    GlRenderDevice();
    ~GlRenderDevice() override;

    std::string Name() const override { return "OpenGL ES"; }
    void Render(const RenderFrame &frame) override;
    PixelImage ReadScreen() override;
    /// The pixels of a render texture a camera has drawn (empty when it was never drawn).
    PixelImage ReadTexture(const Texture &texture);

    /// True when every program compiled.
    bool IsReady() const { return ready_; }
    /// Number of draw calls in the last frame.
    int DrawCalls() const { return drawCalls_; }
    /// The last frame's draw calls by what they drew.
    struct DrawCallSplit {
        int shadow = 0, opaque = 0, transparent = 0, ui = 0;
        /// Billboards, lines and image effects.
        int other = 0;
    };
    const DrawCallSplit &LastDrawCallSplit() const { return split_; }
    /// Program, texture and vertex array binds in the last frame.
    int StateChanges() const { return stateChanges_; }
    /// The scissor box of a clip rect given in the pixels of a source of one size, for a framebuffer of another
    /// (edges rounded to whole pixels, kept inside the framebuffer).
    static PixelBox ScissorBox(const Rect &clip, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

  private:
    struct GpuMesh;
    struct GpuTexture;
    struct Program;
    struct Target;

    /// Interface quads drawn in one call (indices into RenderFrame::ui, in drawing order): plain and glyph quads
    /// with the quads of at most one texture, under one clip.
    struct UiRun {
        std::vector<size_t> quads;
        /// The texture of its textured quads (null: none yet).
        const Texture *texture = nullptr;
        bool clipped = false;
        Rect clip;
    };
    /// The frame's interface quads as runs of one draw call each.
    static std::vector<UiRun> UiRuns(const RenderFrame &frame);

    void DrawShadowMap(const ShadowPass &shadow);
    void ResizeShadowMap(int size);
    void DrawPass(const CameraPass &pass, int screenWidth, int screenHeight);
    void DrawItems(const CameraPass &pass, const std::vector<DrawItem> &items, bool transparent);
    /// Draws a submesh once by the uniforms set (one copy) or once per copy by the instance attributes.
    void DrawCopies(Program &p, GpuMesh &g, int submesh, const std::vector<GlInstance> &copies);
    /// The colour program over the stream buffer, in a camera pass's view (lines and billboards).
    void UseStreamProgram(const CameraPass &pass);
    void DrawBillboards(const CameraPass &pass);
    void DrawLines(const CameraPass &pass);
    void DrawUi(const RenderFrame &frame);
    void RunEffects(const CameraPass &pass, unsigned sourceTexture, unsigned destFbo, const Rect &destViewport,
                    int width, int height);
    GpuMesh *Upload(const Mesh &mesh);
    unsigned TextureId(const Texture *texture);
    GpuTexture *RenderTarget(const class RenderTexture &texture);
    unsigned GlyphTexture(const class GlyphAtlas &atlas);
    Target &Scratch(int index, int width, int height);
    void Collect();

    bool ready_ = false;
    int drawCalls_ = 0;
    DrawCallSplit split_;
    int stateChanges_ = 0;
    uint64_t frame_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::unique_ptr<Program> mesh_, color_, copy_, analogTv_, whiteBalance_, shadowDepth_;
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<uint64_t, std::unique_ptr<GpuTexture>> textures_;
    std::vector<std::unique_ptr<Target>> scratch_;
    unsigned white_ = 0;
    unsigned glyphs_ = 0;
    uint64_t glyphVersion_ = 0;
    int glyphHeight_ = 0;
    unsigned streamVao_ = 0;
    unsigned streamVbo_ = 0;
    unsigned emptyVao_ = 0;
    /// Model matrices of an instanced draw.
    unsigned instanceVbo_ = 0;
    /// The main light's depth map, its framebuffer, and how this frame's lit draws sample it (0: they do not).
    unsigned shadowTex_ = 0;
    unsigned shadowFbo_ = 0;
    int shadowSize_ = 0;
    int maxTextureSize_ = 2048;
    bool shadowComplete_ = false;
    int shadowMode_ = 0;
    Matrix4x4 shadowMatrix_{1.0f};
    Vector4 shadowParams_{0.0f};
};

} // namespace engine
