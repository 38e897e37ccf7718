// Primitive meshes and mesh edits.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Checks the built-in primitive meshes and the rules for editing a mesh. One parameterised test
// runs for each shape in the table that instantiates it, comparing size, normals and winding with
// the expected values. The remaining tests build their own meshes to cover which way the quad
// faces, refused index lists and the identity of shared and copied meshes.
struct PrimitiveCase {
    PrimitiveType type;
    // Half the size along each axis: {0.5, 1, 0.5} is a shape 1 wide and 2 high.
    Vector3 extents;
    // False for flat shapes: their plane runs through the origin, so the outward test would give 0
    // and fail.
    bool closed;
};

class PrimitiveMeshes : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshes, HaveTheirSizeAndFaceOutwardClockwise) {
    const PrimitiveCase &c = GetParam();
    auto mesh = Mesh::Primitive(c.type);
    ASSERT_TRUE(mesh->IsValid());
    ASSERT_FALSE(mesh->GetTriangles(0).empty());
    EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(mesh->bounds().extents[axis], c.extents[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-4f);

    const auto &v = mesh->vertices();
    const auto &n = mesh->normals();
    const auto &t = mesh->GetTriangles(0);
    for (size_t i = 0; i < t.size(); i += 3) {
        // The cross product is zero for a triangle without area, so the strict comparison rejects
        // those as well.
        Vector3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        // The clockwise front agrees with the normals, and on closed shapes it points away from the centre.
        ASSERT_GT(glm::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0.0f) << "triangle " << i / 3;
        if (c.closed) {
            // Works as an outward direction because the bounds are centred on the origin.
            Vector3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
            ASSERT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << i / 3;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveMeshes,
                         testing::Values(PrimitiveCase{PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}, true},
                                         PrimitiveCase{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true},
                                         PrimitiveCase{PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, true},
                                         PrimitiveCase{PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, true},
                                         PrimitiveCase{PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}, false},
                                         PrimitiveCase{PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}, false}));

TEST(MeshEdits, QuadFacesTheCameraLookingAlongPlusZ) {
    auto quad = Mesh::Primitive(PrimitiveType::Quad);
    EXPECT_EQ(quad->normals()[0], Vector3(0, 0, -1));
}

TEST(MeshEdits, BadIndicesAreRefusedAndLeaveTheMeshAsItWas) {
    Mesh mesh;
    mesh.name = "Broken";
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    // Kept to show that refused edits do not count as changes.
    uint64_t version = mesh.version();
    LogCapture log;
    // Three ways to fail: index 3 with only three vertices, a count that is no multiple of three,
    // and a negative submesh. Each logs one error.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 2}, -1));
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.version(), version);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    // Reading a submesh that does not exist gives an empty list.
    EXPECT_TRUE(mesh.GetTriangles(7).empty());
}

TEST(MeshEdits, CopiesAreSeparateUploads) {
    auto cube = Mesh::Primitive(PrimitiveType::Cube);
    Mesh copy(*cube);
    EXPECT_NE(copy.id(), cube->id());
    EXPECT_EQ(copy.vertices(), cube->vertices());
    // Primitive hands out one shared mesh per type, while CreatePrimitive makes a new one each
    // time.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), cube);
    EXPECT_NE(Mesh::CreatePrimitive(PrimitiveType::Cube), cube);
}

} // namespace
} // namespace engine
