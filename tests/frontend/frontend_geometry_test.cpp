// The primitive shapes the window draws: each fills exactly the unit box its renderer's meshSize
// scales (so that what is drawn matches the engine's bounds and click boxes), faces outwards (the
// renderer culls back faces and grows outlines along normals), and capsule caps stay round when
// stretched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frontend/common/primitive_geometry.h"

namespace frontend_test {
namespace {

using engine::PrimitiveMesh;
using engine::Vec3;

TEST(PrimitiveGeometry, ShapesFillTheUnitBoxAndFaceOutwards) {
    struct Case {
        PrimitiveMesh mesh;
        Vec3 extent;  // half size of the bounds
    };
    for (Case c :
         {Case{PrimitiveMesh::Box, Vec3(0.5f)}, Case{PrimitiveMesh::Sphere, Vec3(0.5f)},
          Case{PrimitiveMesh::Cylinder, Vec3(0.5f)}, Case{PrimitiveMesh::Cone, Vec3(0.5f)},
          Case{PrimitiveMesh::Capsule, Vec3(0.5f)}, Case{PrimitiveMesh::Plane, Vec3(0.5f, 0.0f, 0.5f)},
          Case{PrimitiveMesh::Quad, Vec3(0.5f, 0.5f, 0.0f)}}) {
        for (int segments : {frontend::kDetailedSegments, frontend::kCoarseSegments}) {
            const std::string name =
                std::string(engine::PrimitiveMeshName(c.mesh)) + " " + std::to_string(segments);
            frontend::MeshData m = frontend::BuildPrimitiveMesh(c.mesh, 2.0f, segments);
            ASSERT_FALSE(m.indices.empty()) << name;
            ASSERT_EQ(m.indices.size() % 3, 0u) << name;
            Vec3 lo(1e9f), hi(-1e9f);
            for (const auto& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
                EXPECT_NEAR(glm::length(v.smoothNormal), 1.0f, 1e-4f) << name;
            }
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(hi[axis], c.extent[axis], 1e-4f) << name << " axis " << axis;
                EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-4f) << name << " axis " << axis;
            }
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                ASSERT_LT(m.indices[t + 2], m.vertices.size());
                const auto& a = m.vertices[m.indices[t]];
                const auto& b = m.vertices[m.indices[t + 1]];
                const auto& d = m.vertices[m.indices[t + 2]];
                Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
                if (glm::length(face) < 1e-7f) continue;  // the sliver at a pole
                EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f)
                    << name << " triangle " << t / 3;
            }
        }
    }
    EXPECT_TRUE(frontend::BuildPrimitiveMesh(PrimitiveMesh::None).vertices.empty());
}

TEST(PrimitiveGeometry, CapsuleCapsStayRoundWhenStretched) {
    const Vec3 size(0.6f, 1.5f, 0.6f);
    const float aspect = frontend::CapsuleAspect(size);
    EXPECT_FLOAT_EQ(aspect, 2.5f);
    frontend::MeshData m = frontend::BuildPrimitiveMesh(PrimitiveMesh::Capsule, aspect);
    const float radius = 0.3f, capCentre = 1.5f * 0.5f - radius;
    for (const auto& v : m.vertices) {
        Vec3 p = v.position * size;
        if (std::abs(p.y) < capCentre - 1e-4f) continue;  // the straight part
        Vec3 centre(0.0f, p.y > 0 ? capCentre : -capCentre, 0.0f);
        EXPECT_NEAR(glm::length(p - centre), radius, 2e-3f);
    }
    // Sizes that would squash the caps give a ball; nearby stretches share one mesh.
    EXPECT_FLOAT_EQ(frontend::CapsuleAspect(Vec3(1.0f, 0.5f, 1.0f)), 1.0f);
    EXPECT_FLOAT_EQ(frontend::CapsuleAspect(Vec3(1.0f, 2.02f, 1.0f)),
                    frontend::CapsuleAspect(Vec3(1.0f, 1.98f, 1.0f)));
}

TEST(PrimitiveGeometry, OutlineNormalsCloseTheBoxCorners) {
    frontend::MeshData m = frontend::BuildPrimitiveMesh(PrimitiveMesh::Box);
    for (const auto& v : m.vertices) {
        // Every box vertex is a corner: the three faces meeting there share the diagonal.
        Vec3 diagonal = glm::normalize(v.position);
        EXPECT_NEAR(glm::dot(v.smoothNormal, diagonal), 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace frontend_test
