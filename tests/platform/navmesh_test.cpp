// Navigation-mesh sampling: the nearest walkable point within a radius, and the source bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/navmesh.h"

using namespace engine;

namespace {
class NavMeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The mesh is static state shared by the whole process, so rectangles left by an earlier
        // test would otherwise be sampled here too.
        NavMesh::Clear();
        // A 10 x 10 floor at height 0 and a 2 x 2 ledge at height 3 beside it.
        NavMesh::AddWalkableRect({0, 0, 0}, {10, 0, 10}, {{5, -0.5f, 5}, {5, 0.5f, 5}});
        // The last argument is the area. The ledge is in area 1, so a mask of 1 << 0 leaves it out
        // and keeps the floor.
        NavMesh::AddWalkableRect({12, 3, 0}, {14, 3, 2}, {}, 1);
    }
    void TearDown() override { NavMesh::Clear(); }
};
}  // namespace

TEST_F(NavMeshTest, SamplesTheNearestWalkablePointWithinTheRadius) {
    struct Case {
        const char* name;
        Vec3 source;
        float maxDistance;
        int mask;
        bool found;
        Vec3 position;
    };
    // From (-2, 0, 5) the floor's nearest point is (0, 0, 5), exactly 2 away: a radius of 2 finds
    // it, so the limit is inclusive, and 1.99 does not. With the ledge masked out, (13, 3, 1)
    // falls back to (10, 0, 1), about 4.24 away and within 5.
    const Case cases[] = {
        {"on the floor", {3, 0, 4}, 0.1f, NavMesh::AllAreas, true, {3, 0, 4}},
        {"above the floor", {3, 2, 4}, 2.5f, NavMesh::AllAreas, true, {3, 0, 4}},
        {"beside the floor", {-2, 0, 5}, 2.0f, NavMesh::AllAreas, true, {0, 0, 5}},
        {"just out of reach", {-2, 0, 5}, 1.99f, NavMesh::AllAreas, false, {-2, 0, 5}},
        {"nearer the ledge", {13, 3, 1}, 5.0f, NavMesh::AllAreas, true, {13, 3, 1}},
        {"ledge masked out", {13, 3, 1}, 5.0f, 1 << 0, true, {10, 0, 1}},
        {"nothing near", {50, 0, 50}, 5.0f, NavMesh::AllAreas, false, {50, 0, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.source, c.maxDistance, hit, c.mask), c.found);
        // A miss fills the hit as well: its position is the source point and its distance
        // infinite.
        EXPECT_EQ(hit.hit, c.found);
        EXPECT_NEAR(hit.position.x, c.position.x, 1e-5f);
        EXPECT_NEAR(hit.position.y, c.position.y, 1e-5f);
        EXPECT_NEAR(hit.position.z, c.position.z, 1e-5f);
        if (c.found)
            EXPECT_NEAR(hit.distance, glm::distance(c.source, c.position), 1e-5f);
        else
            EXPECT_TRUE(std::isinf(hit.distance));
    }
}

TEST_F(NavMeshTest, SourceBoundsCoverEverySource) {
    Bounds3 b = NavMesh::sourceBounds();
    // The -1 comes from the floor's source box, centred at -0.5 with a half-height of 0.5. The
    // ledge has no source box, yet its rectangle still gives 14 and 3 to the maximum.
    EXPECT_EQ(b.min(), Vec3(0, -1, 0));
    EXPECT_EQ(b.max(), Vec3(14, 3, 10));
    // Clearing must drop the source bounds along with the rectangles.
    NavMesh::Clear();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 100, hit));
    EXPECT_EQ(NavMesh::sourceBounds(), Bounds3{});
}
