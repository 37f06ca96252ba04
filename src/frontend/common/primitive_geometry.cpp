#include "frontend/common/primitive_geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace frontend {
namespace {

using engine::Vec3;
constexpr float kPi = engine::math::kPi;

void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, normal, normal});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A grid of rows x columns quads over a parametric surface; (u, v) run over 0..1.
void AddSurface(MeshData& m, int rows, int columns, const std::function<MeshVertex(float u, float v)>& at) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            m.vertices.push_back(at(static_cast<float>(c) / columns, static_cast<float>(r) / rows));
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            uint32_t i = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
            m.indices.insert(m.indices.end(), {i, i + stride, i + stride + 1, i, i + stride + 1, i + 1});
        }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(MeshData& m, float y, float radius, int segments, float facing) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    Vec3 n(0.0f, facing, 0.0f);
    m.vertices.push_back({Vec3(0.0f, y, 0.0f), n, n});
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * s / segments;
        m.vertices.push_back({Vec3(std::cos(a) * radius, y, std::sin(a) * radius), n, n});
    }
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Turns every triangle so that it faces the way its vertex normals point: the shapes above are written
// for clarity, not for winding.
void FixWinding(MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = side;
            Vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

MeshData Sphere(int segments) {
    MeshData m;
    // An even number of rows puts a ring on the equator, so that the ball reaches its full width.
    AddSurface(m, std::max(4, (segments / 2 + 1) / 2 * 2), segments, [](float u, float v) {
        float theta = u * 2.0f * kPi, phi = v * kPi;
        Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
        return MeshVertex{n * 0.5f, n, n};
    });
    return m;
}

MeshData Cylinder(int segments) {
    MeshData m;
    AddSurface(m, 1, segments, [](float u, float v) {
        float a = u * 2.0f * kPi;
        Vec3 n(std::cos(a), 0.0f, std::sin(a));
        return MeshVertex{Vec3(n.x * 0.5f, v - 0.5f, n.z * 0.5f), n, n};
    });
    AddDisc(m, 0.5f, 0.5f, segments, 1.0f);
    AddDisc(m, -0.5f, 0.5f, segments, -1.0f);
    return m;
}

MeshData Cone(int segments) {
    MeshData m;
    // Base radius 0.5 over height 1: the side's normal leans up by atan(0.5).
    AddSurface(m, 1, segments, [](float u, float v) {
        float a = u * 2.0f * kPi;
        float r = 0.5f * (1.0f - v);
        Vec3 n = glm::normalize(Vec3(std::cos(a), 0.5f, std::sin(a)));
        return MeshVertex{Vec3(std::cos(a) * r, v - 0.5f, std::sin(a) * r), n, n};
    });
    AddDisc(m, -0.5f, 0.5f, segments, -1.0f);
    return m;
}

MeshData Capsule(float aspect, int segments) {
    aspect = std::max(aspect, 1.0f);
    const float ry = 0.5f / aspect;  // cap height in unit space: round once stretched by the aspect
    const float half = 0.5f - ry;    // half length of the straight part
    MeshData m;
    // One surface from the bottom pole to the top pole: the lower cap's rows, one row of side, the
    // upper cap's rows.
    const int capRows = std::max(2, segments / 3);
    AddSurface(m, 2 * capRows + 1, segments, [&](float u, float v) {
        float theta = u * 2.0f * kPi;
        const float row = v * (2 * capRows + 1);
        float phi;  // 0 at the bottom pole .. pi at the top
        float y;
        if (row <= capRows) {
            phi = row / capRows * (kPi / 2.0f);
            y = -half - std::cos(phi) * ry;
        } else if (row >= capRows + 1) {
            phi = kPi / 2.0f + (row - capRows - 1) / capRows * (kPi / 2.0f);
            y = half - std::cos(phi) * ry;
        } else {
            phi = kPi / 2.0f;
            y = -half + (row - capRows) * 2.0f * half;
        }
        float s = std::sin(phi);
        Vec3 p(std::cos(theta) * s * 0.5f, y, std::sin(theta) * s * 0.5f);
        // The unit-space shape is an ellipsoid-capped cylinder; this is its true surface normal there.
        Vec3 n =
            glm::normalize(Vec3(std::cos(theta) * s / 0.5f, -std::cos(phi) / ry, std::sin(theta) * s / 0.5f));
        return MeshVertex{p, n, n};
    });
    return m;
}

// Vertices at one position share the mean of their normals as the outline direction.
void SmoothNormals(MeshData& m) {
    auto key = [](Vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::tuple<long, long, long>, Vec3> sums;
    for (const MeshVertex& v : m.vertices) sums[key(v.position)] += v.normal;
    for (MeshVertex& v : m.vertices) {
        Vec3 s = sums[key(v.position)];
        float len = glm::length(s);
        v.smoothNormal = len > 1e-5f ? s / len : v.normal;
    }
}

}  // namespace

float CapsuleAspect(engine::Vec3 meshSize) {
    float d = std::max(std::abs(meshSize.x), std::abs(meshSize.z));
    if (d <= 0.0f) return 2.0f;
    float a = std::clamp(std::abs(meshSize.y) / d, 1.0f, 8.0f);
    return std::round(a * 4.0f) / 4.0f;
}

MeshData BuildPrimitiveMesh(engine::PrimitiveMesh mesh, float capsuleAspect, int segments) {
    segments = std::clamp(segments, 6, 64);
    using engine::PrimitiveMesh;
    MeshData m;
    switch (mesh) {
        case PrimitiveMesh::Box:
            m = Box();
            break;
        case PrimitiveMesh::Sphere:
            m = Sphere(segments);
            break;
        case PrimitiveMesh::Cylinder:
            m = Cylinder(segments);
            break;
        case PrimitiveMesh::Cone:
            m = Cone(segments);
            break;
        case PrimitiveMesh::Capsule:
            m = Capsule(capsuleAspect, segments);
            break;
        case PrimitiveMesh::Plane:
            AddQuad(m, Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f),
                    Vec3(0, 1, 0));
            break;
        case PrimitiveMesh::Quad:
            AddQuad(m, Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0),
                    Vec3(0, 0, -1));
            break;
        case PrimitiveMesh::None:
            break;
    }
    FixWinding(m);
    SmoothNormals(m);
    return m;
}

}  // namespace frontend
