/*
 * Keeps one process-wide list of flat rectangles and answers nearest-point queries by scanning all
 * of it. Adding appends and clearing empties the list, so a returned index holds only until the
 * next clear. The source box stored with each rectangle feeds the combined bounds alone; queries
 * use the rectangle's own edges and height.
 */
#include "platform/navmesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

struct WalkableRect {
    float minX, maxX, minZ, maxZ, height;
    Bounds3 source;
    int area;
};

std::vector<WalkableRect>& Rects() {
    static std::vector<WalkableRect> rects;
    return rects;
}

}  // namespace

int NavMesh::AddWalkableRect(Vec3 min, Vec3 max, const Bounds3& source, int area) {
    // The corners may come in either order on x and z. The area is clamped to 0..31 so that the
    // shift by it in SamplePosition stays within 32 bits.
    WalkableRect r{std::min(min.x, max.x),
                   std::max(min.x, max.x),
                   std::min(min.z, max.z),
                   std::max(min.z, max.z),
                   min.y,
                   source,
                   std::clamp(area, 0, 31)};
    if (source.extents == Vec3(0.0f) && source.center == Vec3(0.0f)) {
        r.source.center = {(r.minX + r.maxX) * 0.5f, r.height, (r.minZ + r.maxZ) * 0.5f};
        r.source.extents = {(r.maxX - r.minX) * 0.5f, 0.0f, (r.maxZ - r.minZ) * 0.5f};
    }
    Rects().push_back(r);
    return static_cast<int>(Rects().size()) - 1;
}

void NavMesh::Clear() { Rects().clear(); }
int NavMesh::rectCount() { return static_cast<int>(Rects().size()); }

bool NavMesh::SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    hit.position = source;
    hit.distance = std::numeric_limits<float>::infinity();
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.z)) return false;
    float best = std::numeric_limits<float>::infinity();
    for (const WalkableRect& r : Rects()) {
        if (!(static_cast<unsigned>(areaMask) & (1u << r.area))) continue;
        Vec3 p{std::clamp(source.x, r.minX, r.maxX), r.height, std::clamp(source.z, r.minZ, r.maxZ)};
        float d = math::Distance(source, p);
        // The strict comparison with the best so far lets the rectangle added first win a tie.
        if (d <= maxDistance && d < best) {
            best = d;
            hit.position = p;
            hit.distance = d;
            hit.hit = true;
            hit.mask = 1 << r.area;
        }
    }
    return hit.hit;
}

Bounds3 NavMesh::sourceBounds() {
    const auto& rects = Rects();
    if (rects.empty()) return {};
    // Starting from a default box instead would pull the world origin into the union.
    Bounds3 b = rects.front().source;
    for (size_t i = 1; i < rects.size(); ++i) b.Encapsulate(rects[i].source);
    return b;
}

}  // namespace engine
