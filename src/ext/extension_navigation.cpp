/*
 * Finds positions on the navigation mesh, either at random within a mesh's source bounds or
 * nearest to a given point. Both functions write their output even on failure, so callers must
 * check the returned bool before using it.
 */
#include "ext/extension_navigation.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/random.h"

namespace Extension {

bool GetRandomPoint(const engine::NavMeshData& navMeshData, engine::Vec3& randomPos, float padding,
                    int tryCount) {
    const engine::Vec3 c = navMeshData.sourceBounds.center;
    const engine::Vec3 e = navMeshData.sourceBounds.extents;
    const float radius = glm::length(engine::Vec2(e.x, e.y));
    engine::NavMeshHit hit;
    // Always at least one attempt, so that a failure has a query position to report.
    for (int attempt = 0; attempt < std::max(tryCount, 1); ++attempt) {
        // Padding shrinks the range at both ends: with centre 0, extent 10 and padding 1, x falls
        // between -9 and 9. Height stays at the centre of the bounds, and the sampling then moves
        // the point onto the mesh.
        const float x = engine::Random::Range(c.x - e.x + padding, c.x + e.x - padding);
        const float z = engine::Random::Range(c.z - e.z + padding, c.z + e.z - padding);
        if (engine::NavMesh::SamplePosition({x, c.y, z}, radius, hit, engine::NavMesh::AllAreas)) {
            randomPos = hit.position;
            return true;
        }
    }
    engine::Log::Error("Random position not found!");
    randomPos = hit.position;
    return false;
}

bool ClosestPointOnNavmesh(engine::Vec3 position, float maxDistance, engine::Vec3& closestPoint,
                           int /*tryCount*/) {
    engine::NavMeshHit hit;
    // Only mesh within maxDistance of the position counts as a find.
    if (engine::NavMesh::SamplePosition(position, maxDistance, hit, engine::NavMesh::AllAreas)) {
        closestPoint = hit.position;
        return true;
    }
    engine::Log::Error("No position found on navmesh!");
    closestPoint = hit.position;
    return false;
}

}  // namespace Extension
