// Triangle meshes of the engine's primitive shapes, built once and drawn by the desktop renderer.
// Every mesh fits the unit box centred on the origin (a plane lies flat at y = 0, a quad stands at
// z = 0 facing -z), so scaling by a renderer's meshSize gives exactly its local bounds. For every triangle
// (a, b, c) the cross product (b - a) x (c - a) and the vertex normals point outwards.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace frontend {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    // The mean of the normals of every vertex at this position: an outline pushed out along it stays
    // closed at the hard edges of a box.
    engine::Vec3 smoothNormal{0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// Round shapes have `segments` around (6 to 64); far or small objects are drawn with fewer, since every
// triangle costs a software rasteriser time. `capsuleAspect` is height over diameter of the capsule
// to build (its caps stay round whatever the stretch); other shapes ignore it.
inline constexpr int kDetailedSegments = 16;
inline constexpr int kCoarseSegments = 8;
MeshData BuildPrimitiveMesh(engine::PrimitiveMesh mesh, float capsuleAspect = 2.0f,
                            int segments = kDetailedSegments);

// The aspect a capsule renderer of this size is built with, rounded so that nearby sizes share a mesh.
float CapsuleAspect(engine::Vec3 meshSize);

}  // namespace frontend
