// Extension: navigation-mesh look-ups with retries, and the virtual camera's follow damping.
#pragma once

#include "platform/math.h"
#include "platform/navmesh.h"
#include "platform/vcam.h"

namespace Extension {

// A walkable point near a random point of the mesh's source bounds (padding kept from their x and z
// edges). Each of the `tryCount` attempts draws a new point. On failure: an error line, randomPos the
// last failed query's position, and false.
bool GetRandomPoint(const engine::NavMeshData& navMeshData, engine::Vec3& randomPos, float padding,
                    int tryCount);

// The nearest walkable point within maxDistance of `position`. The query does not change between
// attempts, so one attempt answers for all `tryCount`. On failure: an error line, closestPoint the
// failed query's position, and false.
bool ClosestPointOnNavmesh(engine::Vec3 position, float maxDistance, engine::Vec3& closestPoint,
                           int tryCount);

inline void SetTransposerDamping(engine::VirtualCamera& vcam, engine::Vec3 damping) {
    vcam.followDamping = damping;
}

}  // namespace Extension
