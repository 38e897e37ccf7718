/*
 * Turns glTF bytes into a Model, and a Model into a tree of GameObjects. Parse builds the meshes
 * first, then materials, nodes, skins and clips; nodes are checked against the finished meshes,
 * skins against the nodes and meshes, and clips need the parent links to form their paths. The
 * vertex, skin and animation data pass through ReadFloats and ReadIndices, which rely on Locate to
 * stay inside the buffer. A failing helper returns false with a message in the shared error
 * string, and Parse then gives up the whole model. Instantiate creates the objects from the roots
 * down, then binds the skin joints in a second pass.
 */
#include "engine/render/Model.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <cmath>
#include <map>
#include <set>

#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/media/ImageDecoder.h"
#include "engine/render/GltfCheck.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

using ModelResult = Result<std::shared_ptr<Model>>;

// Image callback handed to tinygltf, whose built-in decoder is left out by the defines above.
// Returning false makes the load fail with the text appended to err.
bool DecodeImage(tinygltf::Image *image, const int, std::string *err, std::string *, int, int,
                 const unsigned char *bytes, int size, void *) {
    // A negative size would become a huge size_t in the cast, so it is raised to 0 and the decoder
    // gets an empty span instead.
    auto decoded = ImageDecoder::FromMemory(std::span<const uint8_t>(bytes, static_cast<size_t>(std::max(size, 0))));
    if (!decoded) {
        if (err)
            *err += decoded.Error();
        return false;
    }
    const DecodedImage &d = decoded.Value();
    image->width = d.width;
    image->height = d.height;
    // These three fields describe the pixels as four 8-bit channels. BuildMaterials uploads an
    // image only when it finds 4 components of 8 bits, so they must agree with the rgba data
    // stored below.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = d.rgba;
    return true;
}

/// Where an accessor's elements lie: the first element and the distance between elements.
struct AccessorBytes {
    const unsigned char *first = nullptr;
    size_t stride = 0;
};

/// Finds an accessor's elements of `element` bytes, checking its view and buffer hold every one of them.
bool Locate(const tinygltf::Model &m, int accessorIndex, size_t element, AccessorBytes &out, std::string &error) {
    const tinygltf::Accessor &a = m.accessors[static_cast<size_t>(accessorIndex)];
    std::string name = "accessor " + std::to_string(accessorIndex);
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) {
        error = name + " names a missing buffer view";
        return false;
    }
    const tinygltf::BufferView &view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= m.buffers.size()) {
        error = "a buffer view names a missing buffer";
        return false;
    }
    const auto &data = m.buffers[static_cast<size_t>(view.buffer)].data;
    // A byteStride of 0 means the elements are tightly packed, so the distance between them is the
    // element size itself. Interleaved data gives a larger stride, such as 32 bytes for a 12-byte
    // position.
    size_t stride = view.byteStride ? view.byteStride : element;
    size_t start = view.byteOffset + a.byteOffset;
    // Counts and offsets come from the file: bound them before multiplying so nothing wraps.
    if (a.count > data.size() || stride > data.size() || view.byteOffset > data.size() ||
        view.byteLength > data.size() || a.byteOffset > data.size() ||
        view.byteOffset + view.byteLength > data.size() ||
        (a.count > 0 && start + stride * (a.count - 1) + element > view.byteOffset + view.byteLength)) {
        error = name + " reaches past its buffer";
        return false;
    }
    // The range test above counts the last element at its own size and not a full stride. With
    // stride 32, element 12 and count 3 the data must reach 32 * 2 + 12 = 76 bytes past the start,
    // not 96, because the last element of an interleaved view needs no padding after it.
    out.first = data.data() + start;
    out.stride = stride;
    return true;
}

/// Reads the float (or normalised integer) elements of an accessor, checking every offset against its buffer.
bool ReadFloats(const tinygltf::Model &m, int accessorIndex, int components, std::vector<float> &out,
                std::string &error) {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= m.accessors.size()) {
        error = "accessor " + std::to_string(accessorIndex) + " does not exist";
        return false;
    }
    const tinygltf::Accessor &a = m.accessors[static_cast<size_t>(accessorIndex)];
    // The accessor's type must have exactly the width the caller asks for, since callers index the
    // flat result in steps of that width. A VEC4 read as 3 components is refused here, not
    // truncated.
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components) {
        error = "accessor " + std::to_string(accessorIndex) + " has the wrong number of components";
        return false;
    }
    // An accessor without a buffer view has no data to limit its count, yet the assign below still
    // allocates for it. This bound of 16,777,216 elements stops a few bytes of JSON from asking
    // for an enormous array.
    constexpr size_t kMaxElements = size_t(1) << 24;
    if (a.count > kMaxElements) {
        error = "accessor " + std::to_string(accessorIndex) + " is too long";
        return false;
    }
    out.assign(a.count * static_cast<size_t>(components), 0.0f);
    if (a.bufferView < 0)
        return true; // all zeros (sparse accessors are not used by our content)
    int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (componentSize <= 0) {
        error = "accessor " + std::to_string(accessorIndex) + " has an unknown component type";
        return false;
    }
    AccessorBytes bytes;
    if (!Locate(m, accessorIndex, static_cast<size_t>(componentSize) * static_cast<size_t>(components), bytes, error))
        return false;
    const unsigned char *base = bytes.first;
    size_t stride = bytes.stride;
    // The result is flat: component c of element i lands at i * components + c. For a 3-component
    // accessor, the y of element 2 is out[7].
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char *p = base + stride * i;
        for (int c = 0; c < components; ++c) {
            const unsigned char *q = p + static_cast<size_t>(c) * static_cast<size_t>(componentSize);
            float v = 0.0f;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                // The bytes are copied because the data may not be aligned for a float, and
                // reading it through a cast pointer would be undefined.
                std::memcpy(&v, q, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // Normalised bytes map 0..255 onto 0..1, as colours and weights need: 128 becomes
                // about 0.502. Without the flag the number is kept, so a joint index of 5 arrives
                // as 5.0.
                v = a.normalized ? *q / 255.0f : *q;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, q, 2);
                v = a.normalized ? s / 65535.0f : s;
                break;
            }
            // Signed bytes, signed shorts and 32-bit integers end here. The test runs per
            // component, so an accessor with no elements returns true whatever its type.
            default:
                error = "accessor " + std::to_string(accessorIndex) + " has components of an unsupported type";
                return false;
            }
            // One NaN or infinity would spread through later arithmetic and slip past range tests,
            // since comparisons with NaN are false. Refusing it here lets ReadWeights and
            // BuildClips compare values without checking again.
            if (!std::isfinite(v)) {
                error = "accessor " + std::to_string(accessorIndex) + " holds a value that is not a finite number";
                return false;
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return true;
}

// Widens 1, 2 or 4-byte indices to 32 bits. Only the place of the data is checked here; whether an
// index names an existing vertex is for BuildMesh to decide, as it knows the vertex count.
bool ReadIndices(const tinygltf::Model &m, int accessorIndex, std::vector<uint32_t> &out, std::string &error) {
    if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= m.accessors.size()) {
        error = "index accessor " + std::to_string(accessorIndex) + " does not exist";
        return false;
    }
    const tinygltf::Accessor &a = m.accessors[static_cast<size_t>(accessorIndex)];
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (a.bufferView < 0 || (size != 1 && size != 2 && size != 4)) {
        error = "index accessor " + std::to_string(accessorIndex) + " has no buffer view or an unsupported type";
        return false;
    }
    AccessorBytes bytes;
    if (!Locate(m, accessorIndex, static_cast<size_t>(size), bytes, error))
        return false;
    // The count needs no limit of its own: Locate has already refused a count larger than the
    // buffer's size in bytes.
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char *p = bytes.first + bytes.stride * i;
        uint32_t v = 0;
        if (size == 1)
            v = *p;
        else if (size == 2) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            v = s;
        } else
            std::memcpy(&v, p, 4);
        out[i] = v;
    }
    return true;
}

/// glTF is right-handed with the same up and forward; mirroring x brings it into our frame. A mirror turns every
/// triangle over, so each triangle's last two corners swap to keep its front on the same side.
Vector3 Mirror(const Vector3 &v) { return {-v.x, v.y, v.z}; }
// A reflection in x keeps the x part of a rotation axis and reverses the turn about y and z. For
// example, a quarter turn about y that took +z to +x must take +z to -x once x is mirrored, which
// is the same turn with y negated.
Quaternion Mirror(const Quaternion &q) { return Quaternion(q.w, q.x, -q.y, -q.z); }

/// Appends a primitive's JOINTS_0 and WEIGHTS_0 (both or neither); a primitive without them follows bone 0.
bool ReadWeights(const tinygltf::Model &gm, const tinygltf::Primitive &p, size_t count, std::vector<BoneWeight> &out,
                 bool &any, std::string &error) {
    auto joints = p.attributes.find("JOINTS_0");
    auto weights = p.attributes.find("WEIGHTS_0");
    if (joints == p.attributes.end() || weights == p.attributes.end()) {
        // The array grows by count default entries even when nothing was read, so that it stays
        // parallel to the positions collected for the whole mesh. The any flag is left alone, so a
        // mesh with no weights at all gets none set.
        out.resize(out.size() + count);
        return true;
    }
    std::vector<float> j, w;
    if (!ReadFloats(gm, joints->second, 4, j, error) || !ReadFloats(gm, weights->second, 4, w, error))
        return false;
    // Each vertex needs four joints and four weights. Checking both sizes here is what makes the
    // indexing by i * 4 + k below stay in range.
    if (j.size() != count * 4 || w.size() != count * 4) {
        error = "JOINTS_0 or WEIGHTS_0 does not match POSITION in count";
        return false;
    }
    any = true;
    for (size_t i = 0; i < count; ++i) {
        BoneWeight b;
        for (size_t k = 0; k < 4; ++k) {
            float index = j[i * 4 + k];
            // Joint indices come through ReadFloats as floats, so they are tested for being whole
            // and within 0..kMaxBones - 1 before the narrowing cast. The skin is not known yet;
            // BuildSkins later compares them with the actual number of joints.
            if (index < 0.0f || index >= static_cast<float>(kMaxBones) || index != std::floor(index)) {
                error = "JOINTS_0 holds a joint index that is not a whole number below " + std::to_string(kMaxBones);
                return false;
            }
            b.index[k] = static_cast<uint16_t>(index);
            // Negative weights become 0, and a joint of weight 0 is then ignored by the range
            // check in BuildSkins.
            b.weight[k] = std::max(w[i * 4 + k], 0.0f);
        }
        out.push_back(b);
    }
    return true;
}

// Merges the triangle primitives of one glTF mesh into shared vertex arrays, with a list of
// indices per primitive. Each primitive must add the same number of entries to every array, or the
// attributes of later primitives would shift against their positions. It appends exactly one mesh
// on success, so mesh indices from the file remain valid for model.meshes.
bool BuildMesh(const tinygltf::Model &gm, const tinygltf::Mesh &src, Model &model, std::string &error) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = src.name;
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<BoneWeight> weights;
    bool anyWeights = false;
    std::vector<std::vector<uint32_t>> submeshes;
    std::vector<int> materials;
    bool anyColors = false;
    for (const tinygltf::Primitive &p : src.primitives) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
            continue; // points and lines are not drawn
        // A primitive without positions is skipped before anything is appended. Submesh numbers
        // therefore count only the primitives that were kept, and can be lower than the
        // primitive's number in the file.
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end())
            continue;
        std::vector<float> f;
        if (!ReadFloats(gm, pos->second, 3, f, error))
            return false;
        // The number of vertices gathered so far, taken before this primitive adds its own.
        // Indices in the file start again at 0 for each primitive and are shifted by this amount
        // below.
        auto base = static_cast<uint32_t>(positions.size());
        size_t count = f.size() / 3;
        for (size_t i = 0; i < count; ++i)
            positions.push_back(Mirror(Vector3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2])));
        // Calls apply exactly count times, with a pointer to the vertex's values, or with null
        // when the primitive lacks the attribute. The null case lets each caller push a default,
        // which keeps the arrays equal in length to the positions.
        auto attribute = [&](const char *name, int components, auto apply) {
            auto it = p.attributes.find(name);
            std::vector<float> values;
            if (it != p.attributes.end()) {
                if (!ReadFloats(gm, it->second, components, values, error))
                    return false;
                if (values.size() / static_cast<size_t>(components) != count) {
                    error = std::string(name) + " does not match POSITION in count";
                    return false;
                }
            }
            for (size_t i = 0; i < count; ++i)
                apply(values.empty() ? nullptr : &values[i * static_cast<size_t>(components)]);
            return true;
        };
        if (!attribute("NORMAL", 3, [&](const float *v) {
                normals.push_back(v ? Mirror(Vector3(v[0], v[1], v[2])) : Vector3(0, 1, 0));
            }))
            return false;
        if (!attribute("TEXCOORD_0", 2, [&](const float *v) {
                uvs.push_back(v ? Vector2(v[0], 1.0f - v[1]) : Vector2(0.0f)); // glTF's v runs down the image
            }))
            return false;
        // Colours are given to the mesh only if some primitive has them, but they are collected
        // from the start. If the first primitive has 24 vertices and no colours and the second has
        // colours, the first 24 entries are already white when the second begins.
        bool hasColor = p.attributes.count("COLOR_0") > 0;
        anyColors = anyColors || hasColor;
        if (hasColor) {
            // COLOR_0 may be RGB or RGBA, and ReadFloats insists on the exact width, so the width
            // is taken from the accessor. RGB colours get an alpha of 1.
            int components =
                gm.accessors.at(static_cast<size_t>(p.attributes.at("COLOR_0"))).type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
            if (!attribute("COLOR_0", components, [&](const float *v) {
                    colors.push_back(v ? Color(v[0], v[1], v[2], components == 4 ? v[3] : 1.0f) : Color::white);
                }))
                return false;
        } else {
            colors.resize(positions.size(), Color::white);
        }
        if (!ReadWeights(gm, p, count, weights, anyWeights, error))
            return false;
        std::vector<uint32_t> indices;
        if (p.indices >= 0) {
            if (!ReadIndices(gm, p.indices, indices, error))
                return false;
        } else {
            // Without an index accessor the vertices form triangles in the order they are stored,
            // so the list is simply 0, 1, 2 and so on.
            indices.resize(count);
            for (size_t i = 0; i < count; ++i)
                indices[i] = static_cast<uint32_t>(i);
        }
        // The index is compared with this primitive's own count before the shift; afterwards a bad
        // index could point at another primitive's vertices unnoticed. With base 24, index 5
        // becomes 29.
        for (uint32_t &i : indices) {
            if (i >= count) {
                error = "mesh \"" + src.name + "\" has an index past its vertices";
                return false;
            }
            i += base;
        }
        // Drops a last incomplete triangle: 7 indices become 6. Each remaining triangle 0, 1, 2
        // then turns into 0, 2, 1 to make up for the mirrored positions.
        indices.resize(indices.size() - indices.size() % 3);
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
        // Indices and material are pushed together, so entry s of both lists describes submesh s.
        // InstantiateNode fills the renderer's materials in this order.
        submeshes.push_back(std::move(indices));
        materials.push_back(p.material);
    }
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uvs));
    if (anyColors)
        mesh->SetColors(std::move(colors));
    if (anyWeights)
        mesh->SetBoneWeights(std::move(weights));
    for (size_t s = 0; s < submeshes.size(); ++s)
        mesh->SetTriangles(std::move(submeshes[s]), static_cast<int>(s));
    model.meshes.push_back(std::move(mesh));
    model.meshMaterials.push_back(std::move(materials));
    return true;
}

// Makes one texture per image and one material per glTF material, in file order, so that indices
// from the file can be used directly on model.textures and model.materials.
void BuildMaterials(const tinygltf::Model &gm, Model &model) {
    for (const tinygltf::Image &image : gm.images) {
        auto t = std::make_shared<Texture2D>();
        t->name = image.name.empty() ? image.uri : image.name;
        // An image that lacks pixels in the expected layout still gets its Texture2D below.
        // Leaving it out would move every later texture down one place and give materials the
        // wrong image.
        if (image.width > 0 && image.height > 0 && image.component == 4 && image.bits == 8)
            t->SetPixelsTopDown(image.width, image.height, image.image);
        model.textures.push_back(std::move(t));
    }
    for (const tinygltf::Material &src : gm.materials) {
        auto m = std::make_shared<Material>();
        m->name = src.name;
        const auto &pbr = src.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            m->SetColor(Color(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                              static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])));
        // A material names a texture, and that texture names an image; model.textures is numbered
        // by image. Both steps are range-checked, and a broken link leaves the material without a
        // main texture instead of failing the load.
        int texture = pbr.baseColorTexture.index;
        if (texture >= 0 && static_cast<size_t>(texture) < gm.textures.size()) {
            int source = gm.textures[static_cast<size_t>(texture)].source;
            if (source >= 0 && static_cast<size_t>(source) < model.textures.size())
                m->SetMainTexture(model.textures[static_cast<size_t>(source)]);
        }
        m->SetFloat("_Metallic", static_cast<float>(pbr.metallicFactor));
        // Smoothness is the opposite of glTF's roughness: a roughness of 0.3 gives 0.7.
        m->SetFloat("_Glossiness", 1.0f - static_cast<float>(pbr.roughnessFactor));
        if (src.alphaMode == "BLEND")
            m->SetRenderQueue(RenderQueue::Transparent);
        model.materials.push_back(std::move(m));
    }
}

// Copies the nodes in file order with their placement mirrored, then proves that the child links
// form a forest and picks the roots. Meshes must already be built, because node mesh indices are
// checked against model.meshes.
bool BuildNodes(const tinygltf::Model &gm, Model &model, std::string &error) {
    for (const tinygltf::Node &src : gm.nodes) {
        Model::Node n;
        n.name = src.name;
        if (src.matrix.size() == 16) {
            Matrix4x4 m;
            // Both glTF and glm store matrices by columns, so element i goes to column i / 4 and
            // row i % 4. Element 12, the x translation, lands in m[3][0].
            for (int i = 0; i < 16; ++i)
                m[i / 4][i % 4] = static_cast<float>(src.matrix[static_cast<size_t>(i)]);
            Matrix4x4 s = glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1));
            // The matrix is mirrored before it is split, so the position and rotation that come
            // out need no Mirror call. The skew and perspective parts are dropped, since a node
            // holds only position, rotation and scale.
            Vector3 skew;
            Vector4 perspective;
            glm::decompose(s * m * s, n.scale, n.rotation, n.position, skew, perspective);
        } else {
            if (src.translation.size() == 3)
                n.position = Mirror(Vector3(src.translation[0], src.translation[1], src.translation[2]));
            // glTF stores a quaternion as x, y, z, w while the constructor takes w first, hence
            // element 3 leads.
            if (src.rotation.size() == 4)
                n.rotation =
                    Mirror(Quaternion(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                                      static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2])));
            // Scale is not mirrored: it stretches along the axes by the same factors whichever way
            // x points.
            if (src.scale.size() == 3)
                n.scale = Vector3(src.scale[0], src.scale[1], src.scale[2]);
        }
        if (src.mesh >= static_cast<int>(model.meshes.size())) {
            error = "node \"" + src.name + "\" names a missing mesh";
            return false;
        }
        n.mesh = src.mesh;
        if (src.skin >= static_cast<int>(gm.skins.size())) {
            error = "node \"" + src.name + "\" names a missing skin";
            return false;
        }
        // A skin counts only on a node that also has a mesh. Otherwise skin is set to -1, so later
        // code can test it alone and can index meshes for any skinned node.
        n.skinned = src.skin >= 0 && src.mesh >= 0;
        n.skin = n.skinned ? src.skin : -1;
        for (int c : src.children) {
            if (c < 0 || static_cast<size_t>(c) >= gm.nodes.size()) {
                error = "node \"" + src.name + "\" names a missing child";
                return false;
            }
            n.children.push_back(c);
        }
        model.nodes.push_back(std::move(n));
    }
    // Each node has at most one parent and is not its own ancestor: anything else would build forever.
    std::vector<int> parent(model.nodes.size(), -1);
    // Records the parent of every child and refuses a second one. A child listed twice by the same
    // node is caught too, since its parent is already set the second time.
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        for (int c : model.nodes[i].children) {
            if (parent[static_cast<size_t>(c)] >= 0 || c == static_cast<int>(i)) {
                error = "node " + std::to_string(c) + " (\"" + model.nodes[static_cast<size_t>(c)].name +
                        "\") has more than one parent or is its own child";
                return false;
            }
            parent[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    }
    // Follows the parents upwards from each node. A proper chain has fewer steps than there are
    // nodes, so a longer walk must be inside a loop, even one the starting node is not part of.
    // With three nodes where A hangs below B, and B and C are each other's parent, the walk from A
    // goes B, C, B, C and stops at the fourth step.
    for (size_t i = 0; i < parent.size(); ++i) {
        size_t steps = 0;
        for (int p = parent[i]; p >= 0; p = parent[static_cast<size_t>(p)]) {
            if (++steps > parent.size() || p == static_cast<int>(i)) {
                error = "node " + std::to_string(i) + " (\"" + model.nodes[i].name + "\") is its own ancestor";
                return false;
            }
        }
    }
    model.parents = std::move(parent);
    // Roots of the default scene (or of every node without a parent when there is no scene).
    int scene = gm.defaultScene >= 0 ? gm.defaultScene : 0;
    if (static_cast<size_t>(scene) < gm.scenes.size()) {
        for (int r : gm.scenes[static_cast<size_t>(scene)].nodes) {
            if (r >= 0 && static_cast<size_t>(r) < model.nodes.size())
                model.roots.push_back(r);
        }
    } else {
        std::vector<bool> child(model.nodes.size(), false);
        for (const auto &n : model.nodes)
            for (int c : n.children)
                child[static_cast<size_t>(c)] = true;
        for (size_t i = 0; i < child.size(); ++i)
            if (!child[i])
                model.roots.push_back(static_cast<int>(i));
    }
    return true;
}

// Carries a whole transform into the mirrored frame. The right-hand scale takes a point back to
// glTF's frame, m acts there, and the left-hand scale mirrors the result; the same matrix serves
// both ways because mirroring twice changes nothing.
Matrix4x4 MirrorMatrix(const Matrix4x4 &m) {
    Matrix4x4 s = glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1));
    return s * m * s;
}

/// Skins: their joints, and the inverse bind matrices their meshes take as bind poses (a mesh two skins share with
/// different poses is copied for the second).
bool BuildSkins(const tinygltf::Model &gm, Model &model, std::string &error) {
    // Bind poses per skin, parallel to model.skins. They are needed only until the second loop
    // hands them to the meshes.
    std::vector<std::vector<Matrix4x4>> poses;
    for (size_t si = 0; si < gm.skins.size(); ++si) {
        const tinygltf::Skin &src = gm.skins[si];
        Model::Skin skin;
        skin.name = src.name;
        if (src.joints.empty() || src.joints.size() > kMaxBones) {
            error = "skin " + std::to_string(si) + " has " + std::to_string(src.joints.size()) + " joints (1 to " +
                    std::to_string(kMaxBones) + " are drawn)";
            return false;
        }
        for (int j : src.joints) {
            if (j < 0 || static_cast<size_t>(j) >= model.nodes.size()) {
                error = "skin " + std::to_string(si) + " names a missing joint node";
                return false;
            }
            skin.joints.push_back(j);
        }
        // A skin without inverse bind matrices keeps identity for each joint. Identity is
        // unchanged by mirroring, so it needs no conversion.
        std::vector<Matrix4x4> inverse(src.joints.size(), Matrix4x4(1.0f));
        if (src.inverseBindMatrices >= 0) {
            std::vector<float> f;
            if (!ReadFloats(gm, src.inverseBindMatrices, 16, f, error))
                return false;
            if (f.size() != inverse.size() * 16) {
                error = "skin " + std::to_string(si) + " has a different number of inverse bind matrices and joints";
                return false;
            }
            for (size_t k = 0; k < inverse.size(); ++k) {
                Matrix4x4 m;
                for (int e = 0; e < 16; ++e)
                    m[e / 4][e % 4] = f[k * 16 + static_cast<size_t>(e)];
                inverse[k] = MirrorMatrix(m);
            }
        }
        model.skins.push_back(std::move(skin));
        poses.push_back(std::move(inverse));
    }
    // Works through the skinned nodes once all skins are read. It may append to model.meshes and
    // change a node's mesh index, but never adds nodes, so this loop's reference stays valid.
    for (Model::Node &n : model.nodes) {
        if (!n.skinned)
            continue;
        const auto &pose = poses[static_cast<size_t>(n.skin)];
        auto &mesh = model.meshes[static_cast<size_t>(n.mesh)];
        for (const BoneWeight &w : mesh->boneWeights()) {
            for (int k = 0; k < 4; ++k) {
                // Joint indices are positions in the skin's joint list, not node indices. Slots
                // with no weight are let through, because files often leave any number in them.
                if (w.weight[k] > 0.0f && w.index[k] >= pose.size()) {
                    error = "mesh \"" + mesh->name + "\" has a joint index past its skin's " +
                            std::to_string(pose.size()) + " joints";
                    return false;
                }
            }
        }
        // The first skin to use a mesh puts its poses straight into it, and a later node with
        // equal poses shares that mesh. Only different poses lead to a copy.
        if (mesh->bindposes().empty()) {
            mesh->SetBindposes(pose);
        } else if (mesh->bindposes() != pose) {
            auto copy = std::make_shared<Mesh>(*mesh);
            copy->SetBindposes(pose);
            // The name mesh refers to an element of this vector, and push_back may move the
            // elements. It must not be used after this line.
            model.meshes.push_back(copy);
            // The copy needs its own material list at the same index, as InstantiateNode looks up
            // both by the node's mesh number.
            model.meshMaterials.push_back(model.meshMaterials[static_cast<size_t>(n.mesh)]);
            n.mesh = static_cast<int>(model.meshes.size()) - 1;
        }
    }
    return true;
}

/// Animations as clips: one track per channel on the path of its node; step keys are held until the next key,
/// cubic-spline keys keep their values. Morph weights are not animated.
bool BuildClips(const tinygltf::Model &gm, Model &model, std::string &error) {
    for (size_t ai = 0; ai < gm.animations.size(); ++ai) {
        const tinygltf::Animation &src = gm.animations[ai];
        auto clip = std::make_shared<AnimationClip>();
        clip->name = src.name.empty() ? "Animation " + std::to_string(ai) : src.name;
        clip->length = 0.0f;
        std::string where = "animation \"" + clip->name + "\"";
        for (const tinygltf::AnimationChannel &ch : src.channels) {
            if (ch.target_path == "weights")
                continue;
            TrackProperty property;
            // Translation and scale have three numbers per key; rotation sets this to four for its
            // quaternion. ReadFloats refuses an output accessor of another width.
            int components = 3;
            if (ch.target_path == "translation")
                property = TrackProperty::Position;
            else if (ch.target_path == "rotation") {
                property = TrackProperty::Rotation;
                components = 4;
            } else if (ch.target_path == "scale")
                property = TrackProperty::Scale;
            else {
                error = where + " animates an unknown property \"" + ch.target_path + "\"";
                return false;
            }
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= model.nodes.size() || ch.sampler < 0 ||
                static_cast<size_t>(ch.sampler) >= src.samplers.size()) {
                error = where + " names a missing node or sampler";
                return false;
            }
            const tinygltf::AnimationSampler &sampler = src.samplers[static_cast<size_t>(ch.sampler)];
            std::vector<float> times, values;
            if (!ReadFloats(gm, sampler.input, 1, times, error) ||
                !ReadFloats(gm, sampler.output, components, values, error)) {
                error = where + ": " + error;
                return false;
            }
            bool cubic = sampler.interpolation == "CUBICSPLINE";
            bool step = sampler.interpolation == "STEP";
            // Cubic-spline samplers store three entries per key: in-tangent, value and
            // out-tangent. The value is the middle one, so for key 2 of a translation it starts at
            // (2 * 3 + 1) * 3 = 21 in the flat array.
            size_t per = cubic ? 3 : 1;
            if (times.empty() || values.size() != times.size() * per * static_cast<size_t>(components)) {
                error = where + " has a sampler whose keys and values do not match";
                return false;
            }
            TransformTrack track;
            // Tracks find their target by path, which NodePath derives from model.parents, so
            // BuildNodes must have finished before this point.
            track.path = model.NodePath(ch.target_node);
            track.property = property;
            for (size_t k = 0; k < times.size(); ++k) {
                // Equal times are accepted and only a step backwards or a negative time is
                // refused. This leaves the last key with the greatest time, which the clip length
                // below depends on.
                if (times[k] < 0.0f || (k > 0 && times[k] < times[k - 1])) {
                    error = where + " has key times that go backwards";
                    return false;
                }
                const float *v = &values[(k * per + (cubic ? 1 : 0)) * static_cast<size_t>(components)];
                TrackKey key;
                key.time = times[k];
                if (property == TrackProperty::Rotation)
                    key.rotation = glm::normalize(Mirror(Quaternion(v[3], v[0], v[1], v[2])));
                else if (property == TrackProperty::Position)
                    key.vector = Mirror(Vector3(v[0], v[1], v[2]));
                else
                    key.vector = Vector3(v[0], v[1], v[2]);
                // A step is made by repeating the previous key just before the new one. With keys
                // at 0 and 1, the old value is added again at about 0.99999994, so blending has
                // almost no time in which to show. Keys at equal times need no hold.
                if (step && !track.keys.empty() && key.time > track.keys.back().time) {
                    TrackKey hold = track.keys.back();
                    hold.time = std::nextafter(key.time, 0.0f);
                    track.keys.push_back(hold);
                }
                track.keys.push_back(key);
            }
            clip->length = std::max(clip->length, times.back());
            clip->tracks.push_back(std::move(track));
        }
        // A clip with a single key at 0, or one that animates only morph weights, would have no
        // length. It gets one second instead.
        if (clip->length <= 0.0f)
            clip->length = 1.0f;
        model.clips.push_back(std::move(clip));
    }
    return true;
}

// Creates the object for one node and then, by recursion, those of its children. Each object is
// noted in made under its node index, which is how Instantiate finds the joints later.
void InstantiateNode(const Model &model, int index, Transform &parent, int depth, std::vector<Transform *> &made) {
    // Parsing refuses cycles; the depth bound only keeps a deep file from exhausting the stack.
    constexpr int kMaxDepth = 256;
    if (depth > kMaxDepth)
        return;
    const Model::Node &n = model.nodes[static_cast<size_t>(index)];
    GameObject &go = GameObject::Create(n.name.empty() ? "Node" : n.name, &parent);
    made[static_cast<size_t>(index)] = &go.transform();
    go.transform().SetLocalPosition(n.position);
    go.transform().SetLocalRotation(n.rotation);
    go.transform().SetLocalScale(n.scale);
    if (n.mesh >= 0) {
        // The mesh and the model's materials are shared by pointer, so every instance of the model
        // refers to the same ones.
        auto mesh = model.meshes[static_cast<size_t>(n.mesh)];
        Renderer *renderer = nullptr;
        if (n.skinned) {
            auto &skinned = go.AddComponent<SkinnedMeshRenderer>();
            skinned.sharedMesh = mesh;
            renderer = &skinned;
        } else {
            go.AddComponent<MeshFilter>().sharedMesh = mesh;
            renderer = &go.AddComponent<MeshRenderer>();
        }
        // One material is pushed for every submesh, with a new default one where the index names
        // none. Skipping such a submesh would give the following ones the wrong material.
        for (int m : model.meshMaterials[static_cast<size_t>(n.mesh)]) {
            renderer->sharedMaterials.push_back(m >= 0 && static_cast<size_t>(m) < model.materials.size()
                                                    ? model.materials[static_cast<size_t>(m)]
                                                    : std::make_shared<Material>());
        }
    }
    for (int c : n.children)
        InstantiateNode(model, c, go.transform(), depth + 1, made);
}

} // namespace

// CheckGltfKinds runs on the raw bytes before tinygltf sees them, and its message is returned if
// it refuses them. The steps after loading fill one Model, which is handed out only if all of them
// succeed; warnings from the loader are not reported.
ModelResult Model::Parse(std::span<const uint8_t> bytes, bool binary, const std::string &baseDir,
                         const std::string &name) {
    std::string kinds;
    if (!CheckGltfKinds(bytes, binary, kinds))
        return ModelResult::Fail(kinds);
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(DecodeImage, nullptr);
    tinygltf::Model gm;
    std::string err, warn;
    bool ok = binary ? loader.LoadBinaryFromMemory(&gm, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()),
                                                   baseDir)
                     : loader.LoadASCIIFromString(&gm, &err, &warn, reinterpret_cast<const char *>(bytes.data()),
                                                  static_cast<unsigned>(bytes.size()), baseDir);
    if (!ok)
        return ModelResult::Fail(err.empty() ? "not a glTF file" : err);
    auto model = std::make_shared<Model>();
    model->name = name;
    std::string error;
    for (const tinygltf::Mesh &m : gm.meshes) {
        if (!BuildMesh(gm, m, *model, error))
            return ModelResult::Fail(error);
    }
    BuildMaterials(gm, *model);
    if (!BuildNodes(gm, *model, error) || !BuildSkins(gm, *model, error) || !BuildClips(gm, *model, error))
        return ModelResult::Fail(error);
    return ModelResult::Ok(std::move(model));
}

GameObject &Model::Instantiate(Transform *parent) const {
    // Keeps the part after the last slash: "models/hero.glb" gives "hero.glb". Without a slash
    // find_last_of returns npos, and adding 1 wraps to 0, so the whole name is used.
    std::string rootName = name.substr(name.find_last_of('/') + 1);
    GameObject &root = GameObject::Create(rootName.empty() ? "Model" : rootName, parent);
    std::vector<Transform *> made(nodes.size(), nullptr);
    for (int r : roots)
        InstantiateNode(*this, r, root.transform(), 0, made);
    // Bones are bound only after the whole tree exists, because a skin may name joints that are
    // created later than the mesh that follows them. Nodes not reached from the roots have a null
    // entry in made and are passed over.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!made[i] || nodes[i].skin < 0)
            continue;
        auto *skinned = made[i]->gameObject().GetComponent<SkinnedMeshRenderer>();
        if (!skinned)
            continue;
        for (int j : skins[static_cast<size_t>(nodes[i].skin)].joints) {
            Transform *joint = made[static_cast<size_t>(j)];
            // A joint that was not created still takes its place as an empty reference. The
            // vertices' joint indices count positions in this list, so leaving it out would tie
            // them to the wrong bones.
            skinned->bones.push_back(joint ? Ref<Transform>(joint) : Ref<Transform>());
        }
    }
    return root;
}

// Walks from the node up to its root, putting each name in front: "Spine" becomes "Hips/Spine",
// then "Armature/Hips/Spine". An out-of-range node gives an empty path, and the step limit ends
// the walk even if the parent links formed a loop.
std::string Model::NodePath(int node) const {
    std::string path;
    size_t steps = 0;
    for (int n = node; n >= 0 && static_cast<size_t>(n) < nodes.size() && steps <= nodes.size(); ++steps) {
        const std::string &name = nodes[static_cast<size_t>(n)].name;
        // An unnamed node is called "Node", just as InstantiateNode names its object. The two must
        // stay the same, or clip tracks would no longer match the objects they animate.
        path = (name.empty() ? std::string("Node") : name) + (path.empty() ? "" : "/" + path);
        n = static_cast<size_t>(n) < parents.size() ? parents[static_cast<size_t>(n)] : -1;
    }
    return path;
}

} // namespace engine
