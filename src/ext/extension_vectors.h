// Extension: vector helpers that replace, add to or multiply one component, and the two-axis add.
#pragma once

#include "platform/math.h"

// Names one axis, a pair of axes, all of them or none.
enum class Vector3Axis { None = 0, X = 1, Y = 2, Z = 3, XY = 4, XZ = 5, YZ = 6, XYZ = 7 };

// "XZ" for Vector3Axis::XZ; "Unknown" for a value outside the enumeration.
const char* Vector3AxisName(Vector3Axis axes);

namespace Extension {

inline engine::Vec3 OverrideX(engine::Vec3 v, float x) { return {x, v.y, v.z}; }
inline engine::Vec3 OverrideY(engine::Vec3 v, float y) { return {v.x, y, v.z}; }
inline engine::Vec3 OverrideZ(engine::Vec3 v, float z) { return {v.x, v.y, z}; }
inline engine::Vec3 AddX(engine::Vec3 v, float x) { return {v.x + x, v.y, v.z}; }
inline engine::Vec3 AddY(engine::Vec3 v, float y) { return {v.x, v.y + y, v.z}; }
inline engine::Vec3 AddZ(engine::Vec3 v, float z) { return {v.x, v.y, v.z + z}; }
inline engine::Vec3 MuliplyX(engine::Vec3 v, float x) { return {v.x * x, v.y, v.z}; }
inline engine::Vec3 MuliplyY(engine::Vec3 v, float y) { return {v.x, v.y * y, v.z}; }
inline engine::Vec3 MuliplyZ(engine::Vec3 v, float z) { return {v.x, v.y, v.z * z}; }

inline engine::Vec2 OverrideX(engine::Vec2 v, float x) { return {x, v.y}; }
inline engine::Vec2 OverrideY(engine::Vec2 v, float y) { return {v.x, y}; }
inline engine::Vec2 AddX(engine::Vec2 v, float x) { return {v.x + x, v.y}; }
inline engine::Vec2 AddY(engine::Vec2 v, float y) { return {v.x, v.y + y}; }
inline engine::Vec2 MuliplyX(engine::Vec2 v, float x) { return {v.x * x, v.y}; }
inline engine::Vec2 MuliplyY(engine::Vec2 v, float y) { return {v.x, v.y * y}; }

// Adds addVector's x and y to the pair of axes named by `axes` (XY, XZ or YZ, in that order). Any
// other value names no pair: a warning, and (0, 0, 0).
engine::Vec3 Add(engine::Vec3 vector, engine::Vec2 addVector, Vector3Axis axes);

}  // namespace Extension
