/*
 * Turns triangle soup into a single-tile Detour navigation mesh, stores it as a checked binary
 * blob, and answers nearest-point, ray and path queries on it. Build runs the Recast stages and
 * Load checks a saved blob; both then hand a dtAlloc'ed tile to Init, which sets up the mesh and
 * its query and has to succeed before any other method is used. Queries first snap their points to
 * polygons through FindNearest and then let Detour walk from there. The path search writes to the
 * query's node pool even from const methods, so searches on one mesh must not run at the same
 * time. One process-wide slot holds the active mesh.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <glm/common.hpp>

#include "engine/core/Debug.h"

namespace engine {

namespace {

constexpr int kMaxNodes = 4096;     // search nodes of the shared query
constexpr int kMaxPathPolys = 1024; // longest polygon corridor of one path
// Must not exceed DT_VERTS_PER_POLYGON, since dtCreateNavMeshData refuses wider polygons.
constexpr int kVertsPerPoly = 6;
// Build puts this flag on walkable polygons and the constructor's filter demands it; a polygon
// without it is invisible to the queries that use the filter.
constexpr unsigned short kWalkFlag = 1;
constexpr std::uint32_t kBlobMagic = 0x564e5357; // "WSNV"
// Raise this whenever the blob layout changes, including the fields of NavMeshBuildSettings,
// because those are stored as raw memory.
constexpr std::uint32_t kBlobVersion = 1;

std::shared_ptr<NavMesh> &ActiveSlot() {
    static std::shared_ptr<NavMesh> active;
    return active;
}

// Frees Recast build products on every exit path.
struct RecastScratch {
    rcHeightfield *solid = nullptr;
    rcCompactHeightfield *chf = nullptr;
    rcContourSet *cset = nullptr;
    rcPolyMesh *pmesh = nullptr;
    rcPolyMeshDetail *dmesh = nullptr;
    // The Recast free functions accept null, so a build that stops halfway releases just what it
    // had allocated.
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// 32-bit FNV-1a: xor first, then multiply, with unsigned wrap-around. Save and Load must compute
// it identically or every stored mesh is rejected.
std::uint32_t Fnv1a(const std::uint8_t *data, size_t size) {
    std::uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ data[i]) * 16777619u;
    }
    return h;
}

// Rounds up to a multiple of four, as Detour pads its tile sections: 5 becomes 8, 8 stays 8.
size_t Align4(size_t x) { return (x + 3) & ~size_t(3); }

// Checks that a single-tile Detour blob is self-consistent, so a damaged file cannot make Detour read outside it.
bool TileDataIsSound(const std::uint8_t *data, size_t size) {
    if (size < sizeof(dtMeshHeader)) {
        return false;
    }
    dtMeshHeader h;
    // Copied out rather than cast, because the tile bytes sit at an arbitrary offset in the blob
    // and may not be aligned for the struct.
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        return false;
    }
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // Rejecting negative counts first matters because they are cast to size_t below, where -1
    // would become huge; the upper limit keeps the size products small enough for 64-bit
    // arithmetic.
    if (std::any_of(std::begin(counts), std::end(counts), [](int c) { return c < 0 || c > (1 << 24); })) {
        return false;
    }
    // Build creates no off-mesh connections, so their base index equals the polygon count. Detour
    // finds a polygon's detail mesh by the polygon's own index, hence one detail mesh per polygon.
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount) {
        return false;
    }
    // The sum follows Detour's section order: header, vertices, polygons, links, detail meshes,
    // detail vertices, detail triangles, bounding-volume nodes. It has to match exactly, so
    // neither a short nor an over-long tile passes, and the pointers stepped through below stay
    // inside the data.
    const size_t expected = Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * size_t(h.vertCount)) +
                            Align4(sizeof(dtPoly) * size_t(h.polyCount)) +
                            Align4(sizeof(dtLink) * size_t(h.maxLinkCount)) +
                            Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
                            Align4(sizeof(float) * 3 * size_t(h.detailVertCount)) +
                            Align4(4 * size_t(h.detailTriCount)) + Align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
    if (expected != size) {
        return false;
    }
    const std::uint8_t *p = data + Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * size_t(h.vertCount));
    const std::uint8_t *polys = p;
    // Steps over the links without looking at them, as Detour rebuilds their contents when the
    // tile is added to a mesh.
    p += Align4(sizeof(dtPoly) * size_t(h.polyCount)) + Align4(sizeof(dtLink) * size_t(h.maxLinkCount));
    const std::uint8_t *details = p;
    p += Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
         Align4(sizeof(float) * 3 * size_t(h.detailVertCount));
    const std::uint8_t *tris = p;
    p += Align4(4 * size_t(h.detailTriCount));
    const std::uint8_t *nodes = p;
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, polys + sizeof(dtPoly) * i, sizeof(poly));
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND) {
            return false;
        }
        for (int k = 0; k < poly.vertCount; ++k) {
            const unsigned short nei = poly.neis[k];
            // A neighbour is stored as polygon index plus one, with 0 for a border edge, so the
            // count itself is valid: with 10 polygons, 10 means polygon 9 and 11 is rejected.
            // Values with DT_EXT_LINK describe a tile border instead of an index.
            if (poly.verts[k] >= h.vertCount || (!(nei & DT_EXT_LINK) && nei > h.polyCount)) {
                return false;
            }
        }
        dtPolyDetail pd;
        std::memcpy(&pd, details + sizeof(dtPolyDetail) * i, sizeof(pd));
        // Widened to size_t before adding, so a large base cannot wrap around in 32 bits and
        // appear to fit.
        if (size_t(pd.vertBase) + pd.vertCount > size_t(h.detailVertCount) ||
            size_t(pd.triBase) + pd.triCount > size_t(h.detailTriCount)) {
            return false;
        }
        for (int t = 0; t < pd.triCount; ++t) {
            const std::uint8_t *tri = tris + 4 * (size_t(pd.triBase) + t);
            for (int k = 0; k < 3; ++k) {
                // Detail indices count the polygon's own corners first, then its extra detail
                // vertices: with 5 corners and 3 extras, 0 to 7 are valid. The fourth byte of each
                // entry holds edge flags, not an index, so the loop stops at three.
                if (tri[k] >= poly.vertCount + pd.vertCount) {
                    return false;
                }
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, nodes + sizeof(dtBVNode) * i, sizeof(node));
        // A non-negative value is a leaf's polygon index; a negative one is negated by Detour to
        // get the number of nodes to skip. The smallest int has no positive counterpart, so it
        // cannot be negated.
        if (node.i >= h.polyCount || node.i == std::numeric_limits<int>::min()) {
            return false;
        }
    }
    return true;
}

// Appends the object's memory in the machine's own byte order, so T must be trivially copyable and
// the reader must share that layout.
template <class T> void PutRaw(std::vector<std::uint8_t> &out, const T &value) {
    const auto *b = reinterpret_cast<const std::uint8_t *>(&value);
    out.insert(out.end(), b, b + sizeof(T));
}

// Reads one value and advances the span past it, so successive calls walk the blob. When too few
// bytes are left, both the span and the value stay untouched.
template <class T> bool GetRaw(std::span<const std::uint8_t> &in, T &value) {
    if (in.size() < sizeof(T)) {
        return false;
    }
    std::memcpy(&value, in.data(), sizeof(T));
    in = in.subspan(sizeof(T));
    return true;
}

} // namespace

float NavMeshPath::Length() const {
    float total = 0.0f;
    // Starting at 1 makes paths with no corner or a single corner come out as 0.
    for (size_t i = 1; i < corners.size(); ++i) {
        const glm::vec3 d = corners[i] - corners[i - 1];
        total += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    return total;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    // Detour accepts a polygon when it shares at least one include flag and no exclude flag.
    filter_->setIncludeFlags(kWalkFlag);
    filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() {
    // The query refers to the mesh, so it is released first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// Takes over data, which must come from dtAlloc, whatever the outcome: it is freed here on early
// failure and by the mesh otherwise. Callers must not free it afterwards, and on false should drop
// the whole NavMesh, whose destructor cleans up what was allocated.
bool NavMesh::Init(std::uint8_t *data, int size, const NavMeshBuildSettings &settings) {
    settings_ = settings;
    mesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    if (!mesh_ || !query_) {
        dtFree(data);
        return false;
    }
    if (dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data); // the mesh owns the data only once init succeeded
        return false;
    }
    if (dtStatusFailed(query_->init(mesh_, kMaxNodes))) {
        // No dtFree here: the mesh already owns the data at this point, and freeing it again would
        // be a double free.
        return false;
    }
    // The cast selects the public const overload of getTile; the non-const one is private to
    // dtNavMesh.
    const dtMeshTile *tile = static_cast<const dtNavMesh *>(mesh_)->getTile(0);
    if (tile && tile->header && tile->header->vertCount > 0) {
        // Starts from inverted extremes so the first vertex sets both bounds. They cover polygon
        // corners, not the extra height-detail vertices.
        boundsMin_ = glm::vec3(std::numeric_limits<float>::max());
        boundsMax_ = glm::vec3(-std::numeric_limits<float>::max());
        for (int i = 0; i < tile->header->vertCount; ++i) {
            const glm::vec3 v(tile->verts[3 * i], tile->verts[3 * i + 1], tile->verts[3 * i + 2]);
            boundsMin_ = glm::min(boundsMin_, v);
            boundsMax_ = glm::max(boundsMax_, v);
        }
    }
    return true;
}

// Validates the input, voxelises it, grows regions, traces contours, makes polygons with height
// detail and packs them for Detour. Any failing stage logs its reason and returns null, with
// RecastScratch releasing the intermediate products.
std::shared_ptr<NavMesh> NavMesh::Build(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                        const NavMeshBuildSettings &s) {
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) {
        Debug::LogErrorf("NavMesh build: need whole triangles, got {} vertices and {} indices", vertices.size(),
                         indices.size());
        return nullptr;
    }
    for (int index : indices) {
        // The negative test has to come first, since the cast would turn a negative index into a
        // large positive one.
        if (index < 0 || size_t(index) >= vertices.size()) {
            Debug::LogErrorf("NavMesh build: index {} outside {} vertices", index, vertices.size());
            return nullptr;
        }
    }
    for (const glm::vec3 &v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Debug::LogError("NavMesh build: a vertex is not a finite number");
            return nullptr;
        }
    }
    // Written as negated comparisons so that a NaN cell size or agent height is refused too; a
    // plain "<= 0" test would let it through.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f ||
        s.agentMaxClimb < 0.0f) {
        Debug::LogError("NavMesh build: cell sizes and agent height must be positive");
        return nullptr;
    }

    // Recast reads the vertices as a flat float array, which relies on glm::vec3 being three
    // tightly packed floats.
    const float *verts = &vertices[0].x;
    const int nverts = int(vertices.size());
    const int ntris = int(indices.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding leans to the cautious side: height and radius go up, climb goes down. With cells
    // 0.3 wide and 0.2 high, height 1.9 becomes 10 cells, climb 0.5 becomes 2 cells (0.4) and
    // radius 0.5 becomes 2 cells (0.6).
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Converts a world area to a cell count: an area of 2 with 0.25 cells gives 2 / 0.0625 = 32
    // cells.
    cfg.minRegionArea = int(s.minRegionArea / (cfg.cs * cfg.cs));
    // Counted in cells, unlike the setting above, so the world area it covers grows with the cell
    // size.
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // Zero turns off height sampling inside polygons. Otherwise the setting counts in cells: 6
    // with 0.25 cells samples every 1.5 units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    constexpr long long kMaxCells = 4096LL * 4096LL;
    // The product is taken in 64 bits because two large int dimensions would overflow before the
    // limit could catch them.
    if (cfg.width <= 0 || cfg.height <= 0 || (long long)cfg.width * cfg.height > kMaxCells) {
        Debug::LogErrorf("NavMesh build: grid {} x {} cells is empty or too large; raise the cell size", cfg.width,
                         cfg.height);
        return nullptr;
    }

    // Recast's own logging and timers are switched off, so the messages in this method are the
    // only report of a failed stage.
    rcContext ctx(false);
    RecastScratch r;
    // Zero is Recast's unwalkable area; the marking step below changes just the triangles that are
    // flat enough.
    std::vector<unsigned char> areas(size_t(ntris), 0);
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Debug::LogError("NavMesh build: out of memory for the height field");
        return nullptr;
    }
    // The slope test uses each triangle's normal, so winding matters: a floor whose normal points
    // down stays unwalkable.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, indices.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, indices.data(), areas.data(), ntris, *r.solid, cfg.walkableClimb)) {
        Debug::LogError("NavMesh build: rasterising the triangles failed");
        return nullptr;
    }
    // This filter has to run before the ledge filter, because it can mark spans walkable again and
    // would undo that filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

    r.chf = rcAllocCompactHeightfield();
    // The order is fixed: erosion pulls the walkable area in by the agent's radius, so the agent
    // can later be treated as a point, then the distance field is computed on the shrunken area
    // and the regions grow from it. The chain stops at the first failure.
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf) || !rcBuildDistanceField(&ctx, *r.chf) ||
        !rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Debug::LogError("NavMesh build: building walkable regions failed");
        return nullptr;
    }
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) {
        Debug::LogError("NavMesh build: tracing region contours failed");
        return nullptr;
    }
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) {
        Debug::LogError("NavMesh build: building polygons failed (too many vertices for one tile?)");
        return nullptr;
    }
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh)) {
        Debug::LogError("NavMesh build: building the height detail failed");
        return nullptr;
    }
    // Packing would fail on an empty mesh as well; checking here gives the caller the real cause.
    if (r.pmesh->npolys == 0) {
        Debug::LogError("NavMesh build: nothing is walkable");
        return nullptr;
    }
    for (int i = 0; i < r.pmesh->npolys; ++i) {
        if (r.pmesh->areas[i] == RC_WALKABLE_AREA) {
            // Recast leaves polygon flags at zero, which the query filter would reject.
            r.pmesh->flags[i] = kWalkFlag;
        }
    }

    // Zero-initialising leaves the tile coordinates at 0 and the off-mesh connections empty, the
    // form TileDataIsSound expects when the mesh is loaded back.
    dtNavMeshCreateParams params{};
    params.verts = r.pmesh->verts;
    params.vertCount = r.pmesh->nverts;
    params.polys = r.pmesh->polys;
    params.polyAreas = r.pmesh->areas;
    params.polyFlags = r.pmesh->flags;
    params.polyCount = r.pmesh->npolys;
    params.nvp = r.pmesh->nvp;
    params.detailMeshes = r.dmesh->meshes;
    params.detailVerts = r.dmesh->verts;
    params.detailVertsCount = r.dmesh->nverts;
    params.detailTris = r.dmesh->tris;
    params.detailTriCount = r.dmesh->ntris;
    // These three are in world units, taken from the settings rather than from the rounded cell
    // counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, r.pmesh->bmin);
    rcVcopy(params.bmax, r.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char *data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Debug::LogError("NavMesh build: packing the Detour mesh failed (too many vertices for one tile?)");
        return nullptr;
    }
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    // Init owns data from here on, so the failure branch has nothing to free.
    if (!mesh->Init(data, size, s)) {
        Debug::LogError("NavMesh build: Detour refused the mesh");
        return nullptr;
    }
    return mesh;
}

// Writes magic, version, settings, tile size, tile hash and tile bytes, in the order Load reads
// them back. Empty when the mesh has no tile, which SaveFile treats as a failure.
std::vector<std::uint8_t> NavMesh::Save() const {
    std::vector<std::uint8_t> out;
    const dtMeshTile *tile = static_cast<const dtNavMesh *>(mesh_)->getTile(0);
    if (!tile || !tile->data) {
        return out;
    }
    PutRaw(out, kBlobMagic);
    PutRaw(out, kBlobVersion);
    PutRaw(out, settings_);
    PutRaw(out, std::uint32_t(tile->dataSize));
    PutRaw(out, Fnv1a(tile->data, size_t(tile->dataSize)));
    out.insert(out.end(), tile->data, tile->data + tile->dataSize);
    return out;
}

std::shared_ptr<NavMesh> NavMesh::Load(std::span<const std::uint8_t> blob) {
    std::uint32_t magic = 0, version = 0, size = 0, hash = 0;
    NavMeshBuildSettings settings;
    if (!GetRaw(blob, magic) || magic != kBlobMagic || !GetRaw(blob, version) || version != kBlobVersion) {
        Debug::LogError("NavMesh load: not a baked navigation mesh, or baked by another version");
        return nullptr;
    }
    // Once the fixed fields are consumed, blob holds the tile alone, so its length must equal the
    // stored size exactly; trailing bytes are refused as well. The hash catches accidental damage,
    // and the structural check then covers the indices Detour will follow.
    if (!GetRaw(blob, settings) || !GetRaw(blob, size) || !GetRaw(blob, hash) || blob.size() != size ||
        Fnv1a(blob.data(), blob.size()) != hash || !TileDataIsSound(blob.data(), blob.size())) {
        Debug::LogError("NavMesh load: the baked navigation mesh is damaged");
        return nullptr;
    }
    // The tile needs its own dtAlloc'ed copy: Detour keeps using it after the caller's blob is
    // gone and releases it with dtFree.
    auto *data = static_cast<std::uint8_t *>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) {
        Debug::LogError("NavMesh load: out of memory");
        return nullptr;
    }
    std::memcpy(data, blob.data(), size);
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    if (!mesh->Init(data, int(size), settings)) {
        Debug::LogError("NavMesh load: Detour refused the mesh");
        return nullptr;
    }
    return mesh;
}

std::shared_ptr<NavMesh> NavMesh::LoadFile(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogErrorf("NavMesh load: cannot open \"{}\"", file.string());
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto mesh = Load(bytes);
    if (!mesh) {
        // Load has already logged the reason; this adds which file it was.
        Debug::LogErrorf("NavMesh load: \"{}\" was not loaded", file.string());
    }
    return mesh;
}

// Writes to a temporary file beside the target and renames it over the target once complete, so a
// failed write leaves the previous file as it was.
bool NavMesh::SaveFile(const std::filesystem::path &file) const {
    const std::vector<std::uint8_t> bytes = Save();
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        // Buffered bytes reach the file only at the close: a full disk may show up there.
        out.close();
        if (!bytes.empty() && !out.fail()) {
            std::error_code ec;
            std::filesystem::rename(temp, file, ec);
            if (!ec) {
                return true;
            }
        }
    }
    // Every failure ends up here. Removal errors are ignored, as the temporary file may never have
    // been created.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    Debug::LogErrorf("NavMesh save: cannot write \"{}\"", file.string());
    return false;
}

int NavMesh::polygonCount() const {
    const dtMeshTile *tile = static_cast<const dtNavMesh *>(mesh_)->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

glm::vec3 NavMesh::SearchExtents() const {
    // A point counts as on the mesh when it is within a couple of agent sizes of it, the way spawn points and targets
    // are placed by hand a little above or beside the ground.
    const float horizontal = std::max(settings_.agentRadius * 4.0f, settings_.cellSize * 4.0f);
    return {horizontal, settings_.agentHeight * 2.0f, horizontal};
}

// Returns the polygon whose surface is nearest within the box, or 0, Detour's null reference,
// leaving nearest untouched. Detour reports success even when the box holds no polygon, so the
// reference is tested as well as the status.
std::uint32_t NavMesh::FindNearest(const glm::vec3 &point, const glm::vec3 &halfExtents, glm::vec3 &nearest) const {
    dtPolyRef ref = 0;
    float pt[3] = {point.x, point.y, point.z};
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, filter_.get(), &ref, pt)) || ref == 0) {
        return 0;
    }
    nearest = {pt[0], pt[1], pt[2]};
    return ref;
}

bool NavMesh::SamplePosition(const glm::vec3 &point, NavMeshHit &hit, float maxDistance) const {
    hit = NavMeshHit{};
    // The negated test also refuses a NaN distance.
    if (!(maxDistance >= 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        return false;
    }
    // Gives Detour a finite box even when the caller passes infinity; the final distance test
    // still uses the original limit.
    const float reach = std::min(maxDistance, 1.0e6f);
    glm::vec3 nearest;
    if (FindNearest(point, glm::vec3(reach), nearest) == 0) {
        return false;
    }
    const glm::vec3 d = nearest - point;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The search box reaches further at its corners than maxDistance: with a limit of 1, a point
    // offset by 0.9 in both x and z is found but lies about 1.27 away, so it is rejected.
    if (distance > maxDistance) {
        return false;
    }
    hit.position = nearest;
    hit.distance = distance;
    hit.hit = true;
    return true;
}

// Returns true when the way is blocked and false when it is clear; hit is filled in both cases,
// but its hit flag is set only when blocked.
bool NavMesh::Raycast(const glm::vec3 &from, const glm::vec3 &to, NavMeshHit &hit) const {
    hit = NavMeshHit{};
    glm::vec3 start;
    const dtPolyRef startRef = FindNearest(from, SearchExtents(), start);
    if (startRef == 0) {
        // Starting off the mesh counts as blocked at once.
        hit.position = from;
        hit.distance = 0.0f;
        hit.hit = true;
        return true;
    }
    // Detour sets t to the fraction travelled before a wall, or to a huge value when the end is
    // reached. Starting at 0 makes a failed call read as blocked at the start.
    float t = 0.0f;
    float normal[3] = {0, 0, 0};
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    query_->raycast(startRef, &start.x, &to.x, filter_.get(), &t, normal, path, &count, kMaxPathPolys);
    const glm::vec3 delta = to - start;
    if (t >= 1.0f) {
        hit.position = to;
        if (count > 0) {
            // The ray runs on the ground plane and ignores height, so y is looked up in the last
            // polygon visited; without one there, the requested height stays.
            float h = to.y;
            if (dtStatusSucceed(query_->getPolyHeight(path[count - 1], &to.x, &h))) {
                hit.position.y = h;
            }
        }
        hit.distance = std::sqrt(delta.x * delta.x + delta.z * delta.z);
        return false;
    }
    hit.position = start + delta * t;
    if (count > 0) {
        float h = hit.position.y;
        if (dtStatusSucceed(query_->getPolyHeight(path[count - 1], &hit.position.x, &h))) {
            hit.position.y = h;
        }
    }
    hit.normal = {normal[0], normal[1], normal[2]};
    // Measured on the ground like the ray itself: a delta of (3, 5, 4) with t = 0.5 gives 5 * 0.5
    // = 2.5.
    hit.distance = std::sqrt(delta.x * delta.x + delta.z * delta.z) * t;
    hit.hit = true;
    return true;
}

// Clears path first, so a call that finds no polygons leaves it empty and invalid. The polygon
// corridor comes from findPath, and findStraightPath then pulls it tight into corners.
bool NavMesh::CalculatePath(const glm::vec3 &from, const glm::vec3 &to, NavMeshPath &path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    glm::vec3 start, end;
    const dtPolyRef startRef = FindNearest(from, SearchExtents(), start);
    const dtPolyRef endRef = FindNearest(to, SearchExtents(), end);
    if (startRef == 0 || endRef == 0) {
        return false;
    }
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const dtStatus status =
        query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(), polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) {
        return false;
    }
    glm::vec3 target = end;
    // When the goal cannot be reached, Detour returns the corridor that gets closest; the end is
    // then moved onto its last polygon so the corners stop there, and the status becomes partial.
    if (polys[npolys - 1] != endRef) {
        query_->closestPointOnPoly(polys[npolys - 1], &end.x, &target.x, nullptr);
    }
    std::vector<float> straight(size_t(kMaxPathPolys) * 3);
    int ncorners = 0;
    query_->findStraightPath(&start.x, &target.x, polys, npolys, straight.data(), nullptr, nullptr, &ncorners,
                             kMaxPathPolys);
    for (int i = 0; i < ncorners; ++i) {
        path.corners.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
    }
    path.status = polys[npolys - 1] == endRef ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return ncorners > 0;
}

// The reference is to the slot itself, so it shows later SetActive calls; copy the pointer to keep
// a particular mesh alive.
const std::shared_ptr<NavMesh> &NavMesh::GetActive() { return ActiveSlot(); }

// Null clears the slot. The previous mesh is destroyed here if nobody else, such as an agent,
// still shares it.
void NavMesh::SetActive(std::shared_ptr<NavMesh> mesh) { ActiveSlot() = std::move(mesh); }

} // namespace engine
