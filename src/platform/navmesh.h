// The least navigation mesh: walkable rectangles on the xz-plane, each at its own height, and the
// query for the nearest walkable point. Levels add their floor when they are built and clear it when
// they are torn down.
#pragma once

#include <vector>

#include "platform/math.h"

namespace engine {

struct NavMeshHit {
    Vec3 position{0.0f};  // the point found; on a miss, the queried point
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;  // on a miss, infinity
    bool hit = false;
    int mask = 0;  // area bit of the rectangle found
};

// What a baked mesh was built from: the union of the sources' bounds.
struct NavMeshData {
    Bounds3 sourceBounds;
};

class NavMesh {
  public:
    static constexpr int AllAreas = -1;

    // A walkable rectangle spanning min.x..max.x and min.z..max.z at height min.y. `source` is the
    // box of the scenery it stands for (the rectangle itself when left empty). Returns its index.
    static int AddWalkableRect(Vec3 min, Vec3 max, const Bounds3& source = {}, int area = 0);
    static void Clear();
    static int rectCount();

    // The nearest point on any walkable rectangle (of the areas in `areaMask`) within maxDistance of
    // `source`. True and `hit` filled when there is one.
    static bool SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit, int areaMask = AllAreas);
    static Bounds3 sourceBounds();
    static NavMeshData data() { return {sourceBounds()}; }
};

}  // namespace engine
