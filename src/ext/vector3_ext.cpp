/*
 * Computes directions and projections on top of one normalisation that turns near-zero vectors
 * into zero.
 */
#include "ext/vector3_ext.h"

#include <cmath>

namespace CorvaneExtensionMethods {

using engine::Vec3;

Vec3 Vector3Ext::Normalized(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.00001f ? v / length : Vec3(0.0f);
}

Vec3 Vector3Ext::DirectionTo(Vec3 source, Vec3 target) { return Normalized(target - source); }

Vec3 Vector3Ext::NearestPointOnAxis(Vec3 axisDirection, Vec3 point, bool isNormalized) {
    if (!isNormalized) axisDirection = Normalized(axisDirection);
    // The axis enters the product twice, so it must have length 1 when isNormalized is true: a
    // length of 2 would give four times the projection.
    return axisDirection * glm::dot(point, axisDirection);
}

Vec3 Vector3Ext::NearestPointOnLine(Vec3 lineDirection, Vec3 point, Vec3 pointOnLine, bool isNormalized) {
    if (!isNormalized) lineDirection = Normalized(lineDirection);
    return pointOnLine + lineDirection * glm::dot(point - pointOnLine, lineDirection);
}

}  // namespace CorvaneExtensionMethods
