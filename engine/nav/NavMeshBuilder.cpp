/*
 * Gathers triangles into one world-space soup and turns it into a navigation mesh. AddScene walks
 * the object tree and passes chosen meshes to Add, which checks indices, moves vertices into the
 * world and appends both; Build and BuildActive then hand the arrays to NavMesh. LoadOrBuildScene
 * gathers before it looks at a baked file, since the hash of the soup decides whether that file
 * still fits. The baking switch is shared by the whole process, so SetBaking has to run before the
 * scenes it should affect are loaded.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Walks from the object up to its root, so a tag on a parent admits its whole subtree. With no
// tags, everything passes.
bool Named(const GameObject &go, const NavSceneSource &source) {
    if (source.tags.empty())
        return true;
    for (const Transform *t = &go.transform(); t; t = t->parent())
        for (const std::string &tag : source.tags)
            if (t->CompareTag(tag))
                return true;
    return false;
}

// A baked scene mesh: this header, then the mesh's own blob (NavMesh::Save, which checks itself).
constexpr std::uint32_t kBakedMagic = 0x424e5357; // "WSNB"
constexpr std::uint32_t kBakedVersion = 1;
constexpr size_t kBakedHeader = 16; // magic, version, source hash

bool g_baking = false;

// FNV-1a over raw bytes: xor, then multiply. The result carries on from `h`, so several calls
// chain into one hash and their order matters.
void Mix(std::uint64_t &h, const void *data, size_t size) {
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
}

// Writes to a temporary file beside the target and renames it over, so an interrupted write leaves
// an earlier baked file as it was. An empty blob counts as a failure.
bool WriteBaked(const std::filesystem::path &file, std::uint64_t hash, const NavMesh &mesh) {
    std::vector<std::uint8_t> bytes(kBakedHeader);
    std::memcpy(bytes.data(), &kBakedMagic, 4);
    std::memcpy(bytes.data() + 4, &kBakedVersion, 4);
    std::memcpy(bytes.data() + 8, &hash, 8);
    const std::vector<std::uint8_t> blob = mesh.Save();
    bytes.insert(bytes.end(), blob.begin(), blob.end());
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the buffered bytes, so the fail() test below also sees errors from the
        // last write; the rename runs only once that test passes.
        out.close();
        std::error_code ec;
        if (!blob.empty() && !out.fail() && (std::filesystem::rename(temp, file, ec), !ec))
            return true;
    }
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    Debug::LogErrorf("NavMeshBuilder: cannot write the baked mesh \"{}\"", file.string());
    return false;
}

} // namespace

bool NavMeshBuilder::Add(std::span<const Vector3> vertices, std::span<const int> indices,
                         const Matrix4x4 &localToWorld) {
    if (indices.size() % 3 != 0) {
        Debug::LogErrorf("NavMeshBuilder: {} indices do not make whole triangles", indices.size());
        return false;
    }
    // All indices are checked before anything is appended, which keeps a rejected mesh from
    // leaving part of itself in the soup.
    for (int index : indices) {
        if (index < 0 || size_t(index) >= vertices.size()) {
            Debug::LogErrorf("NavMeshBuilder: index {} outside {} vertices", index, vertices.size());
            return false;
        }
    }
    // Indices are relative to their own mesh, so they shift by the vertices already held: with 4
    // gathered, index 0 becomes 4.
    const int base = int(vertices_.size());
    for (const Vector3 &v : vertices) {
        vertices_.push_back(Vector3(localToWorld * Vector4(v, 1.0f)));
    }
    // A mirroring placement turns faces over; swapping two corners turns them back up.
    const bool mirrored = glm::determinant(Matrix4x4(localToWorld)) < 0.0f;
    for (size_t i = 0; i < indices.size(); i += 3) {
        indices_.push_back(base + indices[i]);
        indices_.push_back(base + indices[mirrored ? i + 2 : i + 1]);
        indices_.push_back(base + indices[mirrored ? i + 1 : i + 2]);
    }
    return true;
}

bool NavMeshBuilder::Add(const GameObject &object, std::span<const Vector3> vertices, std::span<const int> indices) {
    return Add(vertices, indices, object.transform().localToWorldMatrix());
}

size_t NavMeshBuilder::AddScene(const Scene &scene, const NavSceneSource &source) {
    size_t added = 0;
    std::vector<Transform *> pending;
    for (GameObject *root : scene.GetRootGameObjects())
        if (root->activeSelf())
            pending.push_back(&root->transform());
    // Depth-first walk with an explicit stack. An inactive child is not pushed, which leaves out
    // its whole subtree, and children are pushed before the mesh test so that an object without a
    // mesh still leads to them.
    while (!pending.empty()) {
        Transform *t = pending.back();
        pending.pop_back();
        for (Transform *child : t->children())
            if (child->gameObject().activeSelf())
                pending.push_back(child);
        GameObject &go = t->gameObject();
        auto *filter = go.GetComponent<MeshFilter>();
        auto mesh = filter && Named(go, source) ? filter->DrawnMesh() : nullptr;
        if (!mesh)
            continue;
        std::vector<int> indices;
        for (int sub = 0; sub < mesh->subMeshCount(); ++sub)
            for (uint32_t i : mesh->GetTriangles(sub))
                indices.push_back(static_cast<int>(i));
        if (Add(go, mesh->vertices(), indices))
            ++added;
        if (source.obstacleLid <= 0.0f || mesh->vertices().empty())
            continue;
        // World-space bounds, started inside out so the first vertex sets both corners. Without
        // the empty check above, they would keep these extremes.
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const Vector3 &v : mesh->vertices()) {
            const glm::vec3 w = go.transform().TransformPoint(v);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        // With obstacleLid 0.5, a mesh from y 2 to 5 gets a lid at 2.5, while one 0.4 high gets
        // none. The quad spans the mesh's world box, is wound to face up, and is not counted in
        // `added`.
        if (hi.y - lo.y > source.obstacleLid) {
            const float y = lo.y + source.obstacleLid;
            const Vector3 lid[] = {{lo.x, y, lo.z}, {lo.x, y, hi.z}, {hi.x, y, hi.z}, {hi.x, y, lo.z}};
            const int quad[] = {0, 1, 2, 0, 2, 3};
            Add(lid, quad);
        }
    }
    return added;
}

std::shared_ptr<NavMesh> NavMeshBuilder::BuildFromScene(const Scene &scene, const NavSceneSource &source,
                                                        const NavMeshBuildSettings &settings) {
    NavMeshBuilder builder;
    builder.AddScene(scene, source);
    if (builder.triangleCount() == 0)
        return nullptr;
    return builder.Build(settings);
}

// The counts go in first, marking where vertices end and indices begin. Coordinates are hashed bit
// for bit in gathering order, so the same ground gathered in another order gives another hash.
std::uint64_t NavMeshBuilder::SourceHash(const NavMeshBuildSettings &settings) const {
    std::uint64_t h = 14695981039346656037ull;
    const std::uint64_t counts[] = {vertices_.size(), indices_.size()};
    Mix(h, counts, sizeof counts);
    Mix(h, vertices_.data(), vertices_.size() * sizeof(Vector3));
    Mix(h, indices_.data(), indices_.size() * sizeof(int));
    Mix(h, &settings, sizeof settings);
    return h;
}

void NavMeshBuilder::SetBaking(bool on) { g_baking = on; }

std::shared_ptr<NavMesh> NavMeshBuilder::LoadOrBuildScene(const Scene &scene, const NavSceneSource &source,
                                                          const NavMeshBuildSettings &settings,
                                                          const std::filesystem::path &baked) {
    NavMeshBuilder builder;
    builder.AddScene(scene, source);
    if (builder.triangleCount() == 0)
        return nullptr;
    const std::uint64_t hash = builder.SourceHash(settings);
    if (!g_baking) {
        std::ifstream in(baked, std::ios::binary);
        if (!in) {
            Debug::LogWarningf("NavMeshBuilder: no baked mesh \"{}\"; building the mesh of scene \"{}\"",
                               baked.string(), scene.name());
            return builder.Build(settings);
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::uint32_t magic = 0, version = 0;
        std::uint64_t bakedHash = 0;
        if (bytes.size() >= kBakedHeader) {
            std::memcpy(&magic, bytes.data(), 4);
            std::memcpy(&version, bytes.data() + 4, 4);
            std::memcpy(&bakedHash, bytes.data() + 8, 8);
        }
        // A file shorter than the header leaves magic at 0 and fails here too, so the subspan
        // below has at least 16 bytes to skip.
        if (magic != kBakedMagic || version != kBakedVersion || bakedHash != hash) {
            Debug::LogWarningf("NavMeshBuilder: \"{}\" was baked from other ground or settings; building the mesh "
                               "of scene \"{}\"",
                               baked.string(), scene.name());
            return builder.Build(settings);
        }
        if (auto mesh = NavMesh::Load(std::span<const std::uint8_t>(bytes).subspan(kBakedHeader)))
            return mesh;
        Debug::LogWarningf("NavMeshBuilder: \"{}\" is damaged; building the mesh of scene \"{}\"", baked.string(),
                           scene.name());
        return builder.Build(settings);
    }
    // Baking reaches this without reading the old file. A failed write is only logged; the built
    // mesh is still returned.
    auto mesh = builder.Build(settings);
    if (mesh && WriteBaked(baked, hash, *mesh))
        Debug::Logf("NavMeshBuilder: baked the mesh of scene \"{}\" into \"{}\"", scene.name(), baked.string());
    return mesh;
}

void NavMeshBuilder::Clear() {
    vertices_.clear();
    indices_.clear();
}

// Leaves the soup untouched, so one gathering can be built again with other settings.
std::shared_ptr<NavMesh> NavMeshBuilder::Build(const NavMeshBuildSettings &settings) const {
    return NavMesh::Build(vertices_, indices_, settings);
}

bool NavMeshBuilder::BuildActive(const NavMeshBuildSettings &settings) const {
    std::shared_ptr<NavMesh> mesh = Build(settings);
    // Noted before the move, which leaves `mesh` null. A failed build passes null on to SetActive.
    const bool built = mesh != nullptr;
    NavMesh::SetActive(std::move(mesh));
    return built;
}

} // namespace engine
