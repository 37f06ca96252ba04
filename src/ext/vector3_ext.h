// Vector helpers that take the vector they work on first and return a new one.
#pragma once

#include "platform/math.h"

namespace CorvaneExtensionMethods {

struct Vector3Ext {
    static engine::Vec3 SetX(engine::Vec3 v, float x) { return {x, v.y, v.z}; }
    static engine::Vec3 SetY(engine::Vec3 v, float y) { return {v.x, y, v.z}; }
    static engine::Vec3 SetZ(engine::Vec3 v, float z) { return {v.x, v.y, z}; }
    static engine::Vec3 AddXVal(engine::Vec3 v, float x) { return {v.x + x, v.y, v.z}; }
    static engine::Vec3 AddYVal(engine::Vec3 v, float y) { return {v.x, v.y + y, v.z}; }
    static engine::Vec3 AddZVal(engine::Vec3 v, float z) { return {v.x, v.y, v.z + z}; }
    static engine::Vec3 SetVector(engine::Vec3 /*v*/, float x, float y, float z) { return {x, y, z}; }
    static engine::Vec3 V2ToV3WithZ(engine::Vec2 v, float z) { return {v.x, v.y, z}; }

    // Unit vector from source to target; (0, 0, 0) when the points (nearly) coincide.
    static engine::Vec3 DirectionTo(engine::Vec3 source, engine::Vec3 target);
    // Projection of `point` on the axis through the origin along `axisDirection`.
    static engine::Vec3 NearestPointOnAxis(engine::Vec3 axisDirection, engine::Vec3 point, bool isNormalized);
    // Projection of `point` on the line through `pointOnLine`; a zero direction gives `pointOnLine`.
    static engine::Vec3 NearestPointOnLine(engine::Vec3 lineDirection, engine::Vec3 point,
                                           engine::Vec3 pointOnLine, bool isNormalized);

    // Divided by its length when that is above 0.00001, else (0, 0, 0): the one normalisation all
    // helpers of the library share.
    static engine::Vec3 Normalized(engine::Vec3 v);
};

}  // namespace CorvaneExtensionMethods
