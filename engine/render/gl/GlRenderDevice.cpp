#include "engine/render/gl/GlRenderDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

/// A rigid copy of a mesh drawn by an instanced call: its model matrix and the matrix its normals turn by, laid out
/// as the instance attributes (model at kInstanceModel..+3, normals at kInstanceNormal..+2).
struct GlInstance {
    Matrix4x4 model;
    glm::mat3 normal;
};

namespace {

/// Interleaved vertex: position, normal, texture coordinates, colour, and the four bones (palette indices and
/// weights) a skinned vertex follows.
struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
    float joints[4];
    float weights[4];
};

/// Frames an upload may go unused before it is freed, and how often that is checked.
constexpr uint64_t kUnusedFrames = 300;
constexpr uint64_t kCollectEvery = 120;
/// Depth offset of the shadow map's depth pass: per unit of depth slope, and in the smallest depth steps.
constexpr float kShadowSlopeOffset = 1.5f;
constexpr float kShadowConstantOffset = 2.0f;
/// The first of the four attribute locations an instanced draw's model matrix takes (after the vertex's own).
constexpr GLuint kInstanceModel = 6;

/// Program, texture and vertex array binds since the frame began (the state changes a frame costs). What is bound is
/// remembered, so binding the same thing again costs nothing; it is forgotten whenever GL objects are deleted (a new
/// object may get a deleted one's name) and at the start of a frame.
int g_binds = 0;
constexpr GLuint kUnknown = ~GLuint(0);
struct Bound {
    GLuint program = kUnknown;
    GLuint vao = kUnknown;
    GLuint textures[3] = {kUnknown, kUnknown, kUnknown};
    GLuint unit = kUnknown;
};
Bound g_bound;
void ForgetBinds() { g_bound = {}; }
/// Makes texture unit 0, 1 or 2 the one BindTexture binds on (the mesh program's shadow map is on 1, the interface's
/// glyph atlas on 2).
void ActiveTexture(GLuint unit) {
    if (g_bound.unit == unit)
        return;
    g_bound.unit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}
void BindTexture(GLenum target, GLuint texture) {
    GLuint *slot = g_bound.unit < 3 ? &g_bound.textures[g_bound.unit] : nullptr;
    if (slot && *slot == texture)
        return;
    if (slot)
        *slot = texture;
    ++g_binds;
    glBindTexture(target, texture);
}
void BindVertexArray(GLuint vao) {
    if (g_bound.vao == vao)
        return;
    g_bound.vao = vao;
    ++g_binds;
    glBindVertexArray(vao);
}
void UseProgram(GLuint program) {
    if (g_bound.program == program)
        return;
    g_bound.program = program;
    ++g_binds;
    glUseProgram(program);
}

constexpr GLuint kInstanceNormal = kInstanceModel + 4;

GlInstance InstanceOf(const Matrix4x4 &model) { return {model, glm::transpose(glm::inverse(glm::mat3(model)))}; }

/// A box on the screen (any 2D units) that something drawn can cover; boxes that merely touch overlap.
struct ScreenBox {
    float x0 = 0.0f, y0 = 0.0f, x1 = -1.0f, y1 = -1.0f;
    static ScreenBox Nowhere() { return {}; }
    static ScreenBox Everywhere() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {-inf, -inf, inf, inf};
    }
    static ScreenBox At(const Vector2 &p) { return {p.x, p.y, p.x, p.y}; }
    bool Empty() const { return !(x0 <= x1 && y0 <= y1); }
    bool Overlaps(const ScreenBox &o) const {
        return !Empty() && !o.Empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
    void Add(const ScreenBox &o) {
        if (o.Empty())
            return;
        if (Empty()) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

/// The part of the screen (normalised device coordinates) world bounds can cover as `viewProj` sees them: the box
/// around the corners' projections, or everywhere when a corner lies at or behind the eye.
ScreenBox ProjectedBox(const MeshBounds &bounds, const Matrix4x4 &viewProj) {
    if (!std::isfinite(bounds.center.x + bounds.center.y + bounds.center.z + bounds.extents.x + bounds.extents.y +
                       bounds.extents.z))
        return ScreenBox::Everywhere();
    ScreenBox box;
    for (int i = 0; i < 8; ++i) {
        Vector3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        Vector4 clip = viewProj * Vector4(bounds.center + sign * bounds.extents, 1.0f);
        if (!(clip.w > 1e-6f))
            return ScreenBox::Everywhere();
        box.Add(ScreenBox::At(Vector2(clip) / clip.w));
    }
    return box;
}

/// Rigid copies of one submesh drawn in one call, and the screen box around them.
struct CopyGroup {
    const DrawItem *head = nullptr;
    std::vector<GlInstance> copies;
    ScreenBox box;
};

/// Draw items in groups that one call can draw: `same` tells whether an item may join a rigid group's first item
/// (skinned items always go alone), `reach` where on the screen an item can draw. Groups keep the order of their
/// first items; an item moves back into the latest earlier group it may join only past groups that its reach does
/// not overlap, so every pixel sees the items that cover it in their own order. A reach of nowhere (depth alone
/// decides) joins any group; a reach of everywhere joins only the group just before it.
template <class Same, class Reach>
std::vector<CopyGroup> GroupCopies(const std::vector<DrawItem> &items, Same same, Reach reach) {
    std::vector<CopyGroup> groups;
    auto rigid = [](const DrawItem &item) { return !item.bones || item.bones->empty(); };
    for (const DrawItem &item : items) {
        const ScreenBox box = reach(item);
        if (rigid(item)) {
            auto joins = [&](const CopyGroup &group) {
                const DrawItem &head = *group.head;
                return rigid(head) && head.mesh == item.mesh && head.submesh == item.submesh && same(head, item);
            };
            size_t into = groups.size();
            for (size_t g = groups.size(); g-- > 0;) {
                if (joins(groups[g])) {
                    into = g;
                    break;
                }
                if (groups[g].box.Overlaps(box))
                    break;
            }
            if (into < groups.size()) {
                groups[into].copies.push_back(InstanceOf(item.model));
                groups[into].box.Add(box);
                continue;
            }
        }
        groups.push_back({&item, {InstanceOf(item.model)}, box});
    }
    return groups;
}

unsigned Compile(GLenum type, const char *source, const char *what) {
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogErrorf("GL: the {} shader does not compile: {}", what, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void SetupVertexLayout() {
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(Vertex, joints)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void *>(offsetof(Vertex, weights)));
}

/// How the colour program colours a stream vertex (see kColorFragment).
enum class StreamKind { Textured = 0, Glyph = 1, Plain = 2 };

Vertex MakeVertex(const Vector3 &p, const Vector2 &uv, const Color &c, StreamKind kind = StreamKind::Textured) {
    return {{p.x, p.y, p.z}, {0, 0, 1}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}, {static_cast<float>(kind), 0, 0, 0},
            {1, 0, 0, 0}};
}

/// A vertex's bones as the shader reads them: indices past the palette (or a mesh without weights) fall back to
/// the first bone with all the weight, so a bad index never reads outside the palette.
void SetBones(Vertex &v, const std::vector<BoneWeight> &weights, size_t i, size_t palette) {
    if (i >= weights.size() || palette == 0) {
        v.joints[0] = v.joints[1] = v.joints[2] = v.joints[3] = 0.0f;
        v.weights[0] = 1.0f;
        v.weights[1] = v.weights[2] = v.weights[3] = 0.0f;
        return;
    }
    const BoneWeight &w = weights[i];
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
        bool ok = w.index[k] < palette && w.weight[k] > 0.0f && std::isfinite(w.weight[k]);
        v.joints[k] = ok ? static_cast<float>(w.index[k]) : 0.0f;
        v.weights[k] = ok ? w.weight[k] : 0.0f;
        total += v.weights[k];
    }
    if (total <= 0.0f) {
        v.weights[0] = 1.0f;
        return;
    }
    for (float &x : v.weights)
        x /= total;
}

void ApplySampling(const Texture &t) {
    GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

} // namespace

struct GlRenderDevice::Program {
    unsigned id = 0;
    std::unordered_map<std::string, int> uniforms;

    Program(const char *vertex, const char *fragment, const char *what) {
        unsigned vs = Compile(GL_VERTEX_SHADER, vertex, what);
        unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
        if (!vs || !fs) {
            glDeleteShader(vs);
            glDeleteShader(fs);
            return;
        }
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            Debug::LogErrorf("GL: the {} program does not link: {}", what, log);
            glDeleteProgram(id);
            id = 0;
        }
    }
    ~Program() {
        ForgetBinds();
        if (id)
            glDeleteProgram(id);
    }
    int At(const std::string &name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end())
            return it->second;
        int loc = glGetUniformLocation(id, name.c_str());
        uniforms.emplace(name, loc);
        return loc;
    }
    void Use() const { UseProgram(id); }
    void Set(const std::string &n, int v) { glUniform1i(At(n), v); }
    void Set(const std::string &n, const Vector3 &v) { glUniform3f(At(n), v.x, v.y, v.z); }
    void Set(const std::string &n, const Vector4 &v) { glUniform4f(At(n), v.x, v.y, v.z, v.w); }
    void Set(const std::string &n, const Color &c) { glUniform4f(At(n), c.r, c.g, c.b, c.a); }
    void Set(const std::string &n, const Matrix4x4 &m) { glUniformMatrix4fv(At(n), 1, GL_FALSE, glm::value_ptr(m)); }
    void Set(const std::string &n, const glm::mat3 &m) { glUniformMatrix3fv(At(n), 1, GL_FALSE, glm::value_ptr(m)); }
    /// The bone palette of a skinned draw (at most the shader's 64), or rigid drawing for null or empty.
    void SetBones(const std::vector<Matrix4x4> *bones) {
        bool skinned = bones && !bones->empty();
        Set("uSkinned", skinned ? 1 : 0);
        if (skinned)
            glUniformMatrix4fv(At("uBones"), static_cast<GLsizei>(std::min(bones->size(), kMaxBones)), GL_FALSE,
                               glm::value_ptr(bones->front()));
    }
};

struct GlRenderDevice::GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    /// First index and index count of each submesh.
    std::vector<std::pair<size_t, size_t>> submeshes;
    ~GpuMesh() {
        ForgetBinds();
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
    }
};

struct GlRenderDevice::GpuTexture {
    unsigned tex = 0, fbo = 0, depth = 0;
    int width = 0, height = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    bool drawn = false;
    ~GpuTexture() {
        ForgetBinds();
        glDeleteTextures(1, &tex);
        if (fbo)
            glDeleteFramebuffers(1, &fbo);
        if (depth)
            glDeleteRenderbuffers(1, &depth);
    }
};

struct GlRenderDevice::Target {
    unsigned fbo = 0, tex = 0, depth = 0;
    int width = 0, height = 0;
    ~Target() {
        ForgetBinds();
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        glDeleteRenderbuffers(1, &depth);
    }
};

namespace {

/// Makes a colour texture (and optionally a depth buffer) and a framebuffer over them; false when incomplete.
bool MakeFramebuffer(int width, int height, bool withDepth, unsigned &fbo, unsigned &tex, unsigned &depth) {
    glGenTextures(1, &tex);
    BindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok)
        Debug::LogErrorf("GL: a {} x {} render target is incomplete", width, height);
    return ok;
}

} // namespace

GlRenderDevice::GlRenderDevice() {
    ForgetBinds(); // what an earlier device (or context) left bound says nothing about this one
    mesh_ = std::make_unique<Program>(glsl::kMeshVertex, glsl::kMeshFragment, "mesh");
    color_ = std::make_unique<Program>(glsl::kColorVertex, glsl::kColorFragment, "colour");
    copy_ = std::make_unique<Program>(glsl::kPostVertex, glsl::kCopyFragment, "copy");
    analogTv_ = std::make_unique<Program>(glsl::kPostVertex, glsl::kAnalogTvFragment, "analog TV");
    whiteBalance_ = std::make_unique<Program>(glsl::kPostVertex, glsl::kWhiteBalanceFragment, "white balance");
    shadowDepth_ = std::make_unique<Program>(glsl::kShadowVertex, glsl::kShadowFragment, "shadow depth");
    ready_ = mesh_->id && color_->id && copy_->id && analogTv_->id && whiteBalance_->id && shadowDepth_->id;

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    BindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    BindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetupVertexLayout();
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    BindVertexArray(0);

    // The lit program's shadow sampler always has a depth texture to point at; it grows to the map's size on the
    // first frame that casts shadows.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glGenTextures(1, &shadowTex_);
    ResizeShadowMap(1);
    glGenFramebuffers(1, &shadowFbo_);
}

void GlRenderDevice::ResizeShadowMap(int size) {
    shadowSize_ = size;
    BindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    BindTexture(GL_TEXTURE_2D, 0);
}

GlRenderDevice::~GlRenderDevice() {
    ForgetBinds();
    meshes_.clear();
    textures_.clear();
    scratch_.clear();
    glDeleteTextures(1, &white_);
    if (glyphs_)
        glDeleteTextures(1, &glyphs_);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &shadowFbo_);
}

GlRenderDevice::GpuMesh *GlRenderDevice::Upload(const Mesh &mesh) {
    auto &slot = meshes_[mesh.id()];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ebo);
        BindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ebo);
        SetupVertexLayout();
        BindVertexArray(0);
    }
    GpuMesh &g = *slot;
    g.lastUsed = frame_;
    if (g.version == mesh.version())
        return &g;
    g.version = mesh.version();
    const auto &p = mesh.vertices();
    const auto &n = mesh.normals();
    const auto &uv = mesh.uv();
    const auto &c = mesh.colors();
    const auto &bw = mesh.boneWeights();
    size_t palette = std::min(mesh.bindposes().size(), kMaxBones);
    std::vector<Vertex> vertices(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        Vector3 normal = i < n.size() ? n[i] : Vector3(0, 1, 0);
        Vector2 t = i < uv.size() ? uv[i] : Vector2(0);
        Color col = i < c.size() ? c[i] : Color::white;
        vertices[i] = {{p[i].x, p[i].y, p[i].z},
                       {normal.x, normal.y, normal.z},
                       {t.x, t.y},
                       {col.r, col.g, col.b, col.a},
                       {0, 0, 0, 0},
                       {1, 0, 0, 0}};
        SetBones(vertices[i], bw, i, palette);
    }
    std::vector<uint32_t> indices;
    g.submeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto &tri = mesh.GetTriangles(s);
        g.submeshes.emplace_back(indices.size(), tri.size());
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
    BindVertexArray(g.vao);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    BindVertexArray(0);
    return &g;
}

GlRenderDevice::GpuTexture *GlRenderDevice::RenderTarget(const RenderTexture &texture) {
    auto &slot = textures_[texture.id()];
    if (slot && slot->version == texture.version()) {
        slot->lastUsed = frame_;
        return slot.get();
    }
    slot = std::make_unique<GpuTexture>();
    slot->width = texture.width();
    slot->height = texture.height();
    slot->version = texture.version();
    slot->lastUsed = frame_;
    MakeFramebuffer(slot->width, slot->height, texture.depth() > 0, slot->fbo, slot->tex, slot->depth);
    BindTexture(GL_TEXTURE_2D, slot->tex);
    ApplySampling(texture);
    // A new target starts cleared, not with whatever the memory held.
    glBindFramebuffer(GL_FRAMEBUFFER, slot->fbo);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return slot.get();
}

unsigned GlRenderDevice::TextureId(const Texture *texture) {
    if (!texture)
        return white_;
    if (auto *rt = dynamic_cast<const RenderTexture *>(texture)) {
        // Sampled before any camera drew it: make the target now so it reads as cleared.
        auto it = textures_.find(rt->id());
        if (it == textures_.end() || it->second->version != rt->version())
            return RenderTarget(*rt)->tex;
        it->second->lastUsed = frame_;
        return it->second->tex;
    }
    auto *t2d = dynamic_cast<const Texture2D *>(texture);
    if (!t2d)
        return white_;
    auto &slot = textures_[t2d->id()];
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        glGenTextures(1, &slot->tex);
    }
    slot->lastUsed = frame_;
    BindTexture(GL_TEXTURE_2D, slot->tex);
    if (slot->version != t2d->version()) {
        slot->version = t2d->version();
        slot->width = t2d->width();
        slot->height = t2d->height();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, slot->width, slot->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2d->pixels().data());
    }
    ApplySampling(*t2d);
    return slot->tex;
}

unsigned GlRenderDevice::GlyphTexture(const GlyphAtlas &atlas) {
    if (!glyphs_) {
        glGenTextures(1, &glyphs_);
        BindTexture(GL_TEXTURE_2D, glyphs_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glyphVersion_ = ~uint64_t(0);
    }
    BindTexture(GL_TEXTURE_2D, glyphs_);
    if (glyphVersion_ != atlas.Version() || glyphHeight_ != atlas.Height()) {
        glyphVersion_ = atlas.Version();
        glyphHeight_ = atlas.Height();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.Pixels().data());
    }
    return glyphs_;
}

GlRenderDevice::Target &GlRenderDevice::Scratch(int index, int width, int height) {
    if (static_cast<size_t>(index) >= scratch_.size())
        scratch_.resize(static_cast<size_t>(index) + 1);
    auto &slot = scratch_[static_cast<size_t>(index)];
    if (!slot || slot->width != width || slot->height != height) {
        slot = std::make_unique<Target>();
        slot->width = width;
        slot->height = height;
        MakeFramebuffer(width, height, true, slot->fbo, slot->tex, slot->depth);
    }
    return *slot;
}

void GlRenderDevice::Render(const RenderFrame &frame) {
    ++frame_;
    drawCalls_ = 0;
    g_binds = 0;
    ForgetBinds();
    screenWidth_ = std::max(frame.width, 1);
    screenHeight_ = std::max(frame.height, 1);
    if (!ready_)
        return;
    glFrontFace(GL_CW);
    // The screen starts black: parts no camera covers (or a scene without cameras) show nothing old.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    split_ = {};
    DrawShadowMap(frame.shadow);
    split_.shadow = drawCalls_;
    for (const CameraPass &pass : frame.cameras)
        DrawPass(pass, screenWidth_, screenHeight_);
    const int beforeUi = drawCalls_;
    DrawUi(frame);
    split_.ui = drawCalls_ - beforeUi;
    split_.other = beforeUi - split_.shadow - split_.opaque - split_.transparent;
    stateChanges_ = g_binds;
    BindVertexArray(0);
    UseProgram(0);
    if (frame_ % kCollectEvery == 0)
        Collect();
}

void GlRenderDevice::DrawShadowMap(const ShadowPass &shadow) {
    shadowMode_ = 0;
    if (!shadow.active || shadow.casters.empty())
        return;
    // A map larger than the device takes is drawn at the largest it does take.
    int size = std::clamp(shadow.resolution, 1, std::max(maxTextureSize_, 1));
    if (shadowSize_ != size) {
        ResizeShadowMap(size);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowComplete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!shadowComplete_)
            Debug::LogErrorf("GL: the {0} x {0} shadow map is incomplete; shadows are not drawn", size);
    }
    if (!shadowComplete_)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset: surfaces seen edge-on by the light do not shadow themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeOffset, kShadowConstantOffset);
    Program &p = *shadowDepth_;
    p.Use();
    Matrix4x4 lightViewProj = shadow.projection * shadow.viewMatrix;
    p.Set("uViewProj", lightViewProj);
    // Depth only, and the nearest depth wins whatever the order: the rigid casters of one mesh and submesh go in one
    // instanced draw, each skinned caster in its own.
    auto any = [](const DrawItem &, const DrawItem &) { return true; };
    for (const auto &[item, copies, box] :
         GroupCopies(shadow.casters, any, [](const DrawItem &) { return ScreenBox::Nowhere(); })) {
        GpuMesh *g = Upload(*item->mesh);
        if (static_cast<size_t>(item->submesh) >= g->submeshes.size())
            continue;
        p.SetBones(item->bones.get());
        if (copies.size() == 1)
            p.Set("uModel", item->model);
        DrawCopies(p, *g, item->submesh, copies);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Clip space to the map's texture coordinates and depth (0 to 1).
    Matrix4x4 toTexture = glm::scale(glm::translate(Matrix4x4(1.0f), Vector3(0.5f)), Vector3(0.5f));
    shadowMatrix_ = toTexture * lightViewProj;
    shadowParams_ = {shadow.strength, shadow.depthBias, shadow.normalOffset, shadow.distance};
    shadowMode_ = shadow.soft ? 2 : 1;
}

void GlRenderDevice::DrawPass(const CameraPass &pass, int screenWidth, int screenHeight) {
    unsigned destFbo = 0;
    int destWidth = screenWidth, destHeight = screenHeight;
    if (pass.target) {
        GpuTexture *rt = RenderTarget(*pass.target);
        rt->drawn = true;
        destFbo = rt->fbo;
        destWidth = rt->width;
        destHeight = rt->height;
    }
    auto x = static_cast<int>(pass.viewport.x), y = static_cast<int>(pass.viewport.y);
    int w = std::max(1, static_cast<int>(pass.viewport.width)), h = std::max(1, static_cast<int>(pass.viewport.height));
    (void)destWidth;
    (void)destHeight;
    bool effects = !pass.effects.empty();
    if (effects) {
        Target &scene = Scratch(0, w, h);
        if (pass.clearFlags == CameraClearFlags::Depth || pass.clearFlags == CameraClearFlags::Nothing) {
            // The effects work on what the earlier cameras left in this part of the target.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, destFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.fbo);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(x, y, x + w, y + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glViewport(0, 0, w, h);
        glScissor(0, 0, w, h);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, destFbo);
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
    }
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (pass.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }
    const int before = drawCalls_;
    DrawItems(pass, pass.opaque, false);
    const int afterOpaque = drawCalls_;
    DrawItems(pass, pass.transparent, true);
    split_.opaque += afterOpaque - before;
    split_.transparent += drawCalls_ - afterOpaque;
    DrawBillboards(pass);
    DrawLines(pass);
    if (effects)
        RunEffects(pass, Scratch(0, w, h).tex, destFbo,
                   Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)}, w,
                   h);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderDevice::DrawItems(const CameraPass &pass, const std::vector<DrawItem> &items, bool transparent) {
    if (items.empty())
        return;
    Program &p = *mesh_;
    p.Use();
    p.Set("uViewProj", pass.projection * pass.viewMatrix);
    const LightingState &l = pass.lighting;
    p.Set("uLightDir", glm::normalize(l.direction));
    p.Set("uLightColor", Vector3(l.color.r, l.color.g, l.color.b));
    p.Set("uAmbient", Vector3(l.ambient.r, l.ambient.g, l.ambient.b));
    p.Set("uFog", l.fog ? 1 : 0);
    p.Set("uFogParams", l.fogParams);
    p.Set("uFogColor", Vector3(l.fogColor.r, l.fogColor.g, l.fogColor.b));
    p.Set("uEye", pass.view.position);
    p.Set("uTex", 0);
    p.Set("uShadowMap", 1);
    ActiveTexture(1);
    BindTexture(GL_TEXTURE_2D, shadowTex_);
    if (shadowMode_ != 0) {
        p.Set("uShadowMatrix", shadowMatrix_);
        p.Set("uShadowParams", shadowParams_);
    }
    ActiveTexture(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // Copies of one mesh with one material go in one instanced draw. Opaque ones join only the copies just before
    // them (the frame puts copies together), so the order of every draw stays and surfaces at the same depth keep
    // the one drawn last. A transparent copy blends over what is drawn before it, so it moves back to earlier copies
    // only past draws that cover none of its part of the screen.
    auto same = [](const DrawItem &a, const DrawItem &b) {
        return a.material == b.material && a.receiveShadows == b.receiveShadows;
    };
    const Matrix4x4 viewProj = pass.projection * pass.viewMatrix;
    auto reach = [&](const DrawItem &item) {
        return transparent ? ProjectedBox(item.bounds, viewProj) : ScreenBox::Everywhere();
    };
    for (const auto &[item, copies, box] : GroupCopies(items, same, reach)) {
        GpuMesh *g = Upload(*item->mesh);
        if (static_cast<size_t>(item->submesh) >= g->submeshes.size())
            continue;
        const Material &m = *item->material;
        const Shader::Description &d = m.shader()->description();
        if (d.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        auto texture = m.mainTexture();
        BindTexture(GL_TEXTURE_2D, TextureId(texture.get()));
        if (copies.size() == 1) {
            p.Set("uModel", item->model);
            p.Set("uNormalMatrix", copies.front().normal);
        }
        p.Set("uTexST", m.mainTextureScaleOffset);
        p.Set("uColor", m.color());
        p.Set("uLit", d.model == ShadingModel::Lit ? 1 : 0);
        p.Set("uFog", l.fog && !m.IsKeywordEnabled("_NOFOG") ? 1 : 0);
        p.Set("uShadowMode", item->receiveShadows ? shadowMode_ : 0);
        p.SetBones(item->bones.get());
        DrawCopies(p, *g, item->submesh, copies);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void GlRenderDevice::DrawCopies(Program &p, GpuMesh &g, int submesh, const std::vector<GlInstance> &copies) {
    BindVertexArray(g.vao);
    auto [first, count] = g.submeshes[static_cast<size_t>(submesh)];
    const void *offset = reinterpret_cast<void *>(first * sizeof(uint32_t));
    if (copies.size() == 1) {
        // One copy draws by the uniforms the caller set, as a single draw always has.
        p.Set("uInstanced", 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset);
        ++drawCalls_;
        return;
    }
    p.Set("uInstanced", 1);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copies.size() * sizeof(GlInstance)), copies.data(),
                 GL_STREAM_DRAW);
    auto attribute = [](GLuint location, GLint size, size_t at) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(GlInstance), reinterpret_cast<void *>(at));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint column = 0; column < 4; ++column)
        attribute(kInstanceModel + column, 4, offsetof(GlInstance, model) + column * sizeof(Vector4));
    for (GLuint column = 0; column < 3; ++column)
        attribute(kInstanceNormal + column, 3, offsetof(GlInstance, normal) + column * sizeof(glm::vec3));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset,
                            static_cast<GLsizei>(copies.size()));
    ++drawCalls_;
    // The mesh's vertex array goes back to drawing one copy.
    for (GLuint location = kInstanceModel; location < kInstanceNormal + 3; ++location) {
        glVertexAttribDivisor(location, 0);
        glDisableVertexAttribArray(location);
    }
}

void GlRenderDevice::UseStreamProgram(const CameraPass &pass) {
    Program &p = *color_;
    p.Use();
    p.Set("uViewProj", pass.projection * pass.viewMatrix);
    p.Set("uTex", 0);
    p.Set("uGlyphs", 2);
    ActiveTexture(0);
    BindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
}

void GlRenderDevice::DrawBillboards(const CameraPass &pass) {
    if (pass.billboards.empty())
        return;
    Vector3 right = pass.view.rotation * Vector3(1.0f, 0.0f, 0.0f);
    Vector3 up = pass.view.rotation * Vector3(0.0f, 1.0f, 0.0f);
    std::vector<Vertex> v;
    v.reserve(pass.billboards.size() * 6);
    for (const Billboard &b : pass.billboards) {
        float half = b.size * 0.5f;
        float a = glm::radians(b.rotation);
        Vector3 r = (right * std::cos(a) + up * std::sin(a)) * half;
        Vector3 u = (up * std::cos(a) - right * std::sin(a)) * half;
        Vertex ll = MakeVertex(b.center - r - u, {0, 0}, b.color);
        Vertex ul = MakeVertex(b.center - r + u, {0, 1}, b.color);
        Vertex ur = MakeVertex(b.center + r + u, {1, 1}, b.color);
        Vertex lr = MakeVertex(b.center + r - u, {1, 0}, b.color);
        for (const Vertex &corner : {ll, ul, ur, ll, ur, lr})
            v.push_back(corner);
    }
    UseStreamProgram(pass);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (const BillboardBatch &batch : pass.billboardBatches) {
        if (batch.count == 0 || batch.first + batch.count > pass.billboards.size())
            continue;
        const Billboard &head = pass.billboards[batch.first];
        if (head.blend == BillboardBlend::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        BindTexture(GL_TEXTURE_2D, TextureId(head.texture.get()));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first * 6), static_cast<GLsizei>(batch.count * 6));
        ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderDevice::DrawLines(const CameraPass &pass) {
    if (pass.lines.empty())
        return;
    UseStreamProgram(pass);
    BindTexture(GL_TEXTURE_2D, white_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (bool depthTest : {true, false}) {
        std::vector<Vertex> v;
        for (const Line &line : pass.lines) {
            if (line.depthTest != depthTest)
                continue;
            v.push_back(MakeVertex(line.start, {0, 0}, line.color));
            v.push_back(MakeVertex(line.end, {0, 0}, line.color));
        }
        if (v.empty())
            continue;
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
        ++drawCalls_;
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderDevice::RunEffects(const CameraPass &pass, unsigned sourceTexture, unsigned destFbo,
                                const Rect &destViewport, int width, int height) {
    static std::set<std::string> reported;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    BindVertexArray(emptyVao_);
    ActiveTexture(0);
    unsigned input = sourceTexture;
    for (size_t i = 0; i < pass.effects.size(); ++i) {
        const EffectPass &e = pass.effects[i];
        Program *p = copy_.get();
        if (e.kind == "AnalogTv")
            p = analogTv_.get();
        else if (e.kind == "WhiteBalance")
            p = whiteBalance_.get();
        else if (reported.insert(e.kind).second)
            Debug::LogWarningf("GL: no image effect \"{}\"; the image passes unchanged", e.kind);
        bool last = i + 1 == pass.effects.size();
        unsigned output = 0;
        if (last) {
            glBindFramebuffer(GL_FRAMEBUFFER, destFbo);
            glViewport(static_cast<int>(destViewport.x), static_cast<int>(destViewport.y), width, height);
        } else {
            Target &t = Scratch(1 + static_cast<int>(i % 2), width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glViewport(0, 0, width, height);
            output = t.tex;
        }
        p->Use();
        p->Set("uTex", 0);
        p->Set("uP0", e.params[0]);
        p->Set("uP1", e.params[1]);
        BindTexture(GL_TEXTURE_2D, input);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
        input = output;
    }
}

namespace {

StreamKind KindOf(const UiQuad &q) {
    if (q.glyphs)
        return StreamKind::Glyph;
    return q.texture ? StreamKind::Textured : StreamKind::Plain;
}

} // namespace

std::vector<GlRenderDevice::UiRun> GlRenderDevice::UiRuns(const RenderFrame &frame) {
    // The frame's quads in order, each moved back into the latest earlier run it can be drawn with (the same clip,
    // and for a textured quad no other texture) when it overlaps nothing drawn after that run: a pixel is only ever
    // covered by quads kept in their order, so the screen is the same with fewer draws. Plain and glyph quads go
    // with any texture: the glyph atlas has a unit of its own and a plain quad samples nothing.
    auto boxOf = [](const UiQuad &q) {
        ScreenBox b = ScreenBox::At(q.corners[0]);
        for (const Vector2 &c : q.corners)
            b.Add(ScreenBox::At(c));
        return b;
    };
    auto fits = [](const UiRun &run, const UiQuad &q) {
        if (run.clipped != q.clipped || (q.clipped && !(run.clip == q.clip)))
            return false;
        return KindOf(q) != StreamKind::Textured || !run.texture || run.texture == q.texture.get();
    };
    std::vector<UiRun> runs;
    std::vector<ScreenBox> boxes; // per run: the box around its quads
    for (size_t i = 0; i < frame.ui.size(); ++i) {
        const UiQuad &q = frame.ui[i];
        const ScreenBox box = boxOf(q);
        size_t into = runs.size();
        for (size_t r = runs.size(); r-- > 0;) {
            if (fits(runs[r], q)) {
                into = r;
                break;
            }
            if (boxes[r].Overlaps(box))
                break;
        }
        if (into == runs.size()) {
            runs.push_back({{}, nullptr, q.clipped, q.clip});
            boxes.push_back(box);
        } else {
            boxes[into].Add(box);
        }
        UiRun &run = runs[into];
        run.quads.push_back(i);
        if (KindOf(q) == StreamKind::Textured)
            run.texture = q.texture.get();
    }
    return runs;
}

void GlRenderDevice::DrawUi(const RenderFrame &frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth_, screenHeight_);
    if (frame.ui.empty())
        return;
    Program &p = *color_;
    p.Use();
    p.Set("uViewProj",
          glm::ortho(0.0f, static_cast<float>(screenWidth_), 0.0f, static_cast<float>(screenHeight_), -1.0f, 1.0f));
    p.Set("uTex", 0);
    p.Set("uGlyphs", 2);
    // Glyphs read the atlas' alpha (without an atlas, a white one).
    ActiveTexture(2);
    BindTexture(GL_TEXTURE_2D, frame.glyphAtlas ? GlyphTexture(*frame.glyphAtlas) : white_);
    ActiveTexture(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    BindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);

    const std::vector<UiRun> runs = UiRuns(frame);
    std::vector<Vertex> v;
    v.reserve(frame.ui.size() * 6);
    for (const UiRun &run : runs) {
        for (size_t i : run.quads) {
            const UiQuad &q = frame.ui[i];
            const StreamKind kind = KindOf(q);
            for (int corner : {0, 1, 2, 0, 2, 3})
                v.push_back(MakeVertex(Vector3(q.corners[corner], 0.0f), q.uv[corner], q.color, kind));
        }
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);

    // The interface is laid out in screen pixels; the scissor works in the pixels of the framebuffer drawn into.
    size_t first = 0;
    for (const UiRun &run : runs) {
        const size_t count = run.quads.size();
        const GLint start = static_cast<GLint>(first * 6);
        first += count;
        // A run without textured quads samples nothing on unit 0: whatever is bound there stays.
        if (run.texture)
            BindTexture(GL_TEXTURE_2D, TextureId(run.texture));
        if (run.clipped) {
            PixelBox box = ScissorBox(run.clip, screenWidth_, screenHeight_, screenWidth_, screenHeight_);
            if (box.width <= 0 || box.height <= 0)
                continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(box.x, box.y, box.width, box.height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, start, static_cast<GLsizei>(count * 6));
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

PixelBox GlRenderDevice::ScissorBox(const Rect &clip, int sourceWidth, int sourceHeight, int targetWidth,
                                    int targetHeight) {
    float sx = sourceWidth > 0 ? static_cast<float>(targetWidth) / static_cast<float>(sourceWidth) : 1.0f;
    float sy = sourceHeight > 0 ? static_cast<float>(targetHeight) / static_cast<float>(sourceHeight) : 1.0f;
    // Edges round to the nearest pixel boundary, so a pixel is kept when its centre lies inside the clip.
    auto edge = [](float v, float scale, int limit) {
        return std::clamp(static_cast<int>(std::lround(v * scale)), 0, std::max(limit, 0));
    };
    int x0 = edge(clip.x, sx, targetWidth), x1 = edge(clip.xMax(), sx, targetWidth);
    int y0 = edge(clip.y, sy, targetHeight), y1 = edge(clip.yMax(), sy, targetHeight);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

PixelImage GlRenderDevice::ReadScreen() {
    PixelImage image;
    image.width = screenWidth_;
    image.height = screenHeight_;
    if (image.width <= 0 || image.height <= 0)
        return {};
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

PixelImage GlRenderDevice::ReadTexture(const Texture &texture) {
    auto it = textures_.find(texture.id());
    if (it == textures_.end() || !it->second->fbo)
        return {};
    GpuTexture &g = *it->second;
    PixelImage image;
    image.width = g.width;
    image.height = g.height;
    image.rgba.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

void GlRenderDevice::Collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        it = it->second->lastUsed + kUnusedFrames < frame_ ? meshes_.erase(it) : std::next(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second->lastUsed + kUnusedFrames < frame_ ? textures_.erase(it) : std::next(it);
    }
}

} // namespace engine
