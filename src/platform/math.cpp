/*
 * Implements bounds, rotation, interpolation and formatting helpers on top of glm. Public angles
 * are in degrees unless a name says radians, and are converted just around the trig calls.
 * Degenerate input is caught by small thresholds: Normalized returns zero for a tiny vector, and
 * LookRotation relies on that to detect a missing direction. The clamped interpolators limit t and
 * then share the unclamped formulas.
 */
#include "platform/math.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/trig.h"

namespace engine {

bool Bounds3::Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds3::Encapsulate(Vec3 p) {
    // Both corners are read before center and extents are overwritten, since the box is rebuilt
    // from them.
    Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// Two opposite corners are enough for an axis-aligned box.
void Bounds3::Encapsulate(const Bounds3& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

namespace math {

Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat AngleAxis(float degrees, Vec3 axis) { return AngleAxisRadians(degrees * kDeg2Rad, Normalized(axis)); }

// The axis is used as given, so the caller must pass unit length; AngleAxis normalizes it first.
Quat AngleAxisRadians(float radians, Vec3 unitAxis) {
    const float half = radians * 0.5f;
    return Quat(trig::Cos(half), unitAxis * trig::Sin(half));
}

Quat Euler(float x, float y, float z) {
    // Applied to a vector: z first, then x, then y.
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

// Brings an angle into 0 to 360, with 360 excluded: -90 gives 270. Values within 1e-4 of a full
// turn become 0, so a tiny negative angle does not read as almost 360.
static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vec3 EulerAngles(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of Y * X * Z; solve for the angles.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where the arcsine has no value.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = trig::Asin(sx);
    float y, z;
    // Near x = 90 or -90 degrees the cosine of x vanishes, and with it both arguments of each
    // Atan2 below.
    if (std::fabs(sx) < 0.99999f) {
        y = trig::Atan2(m[2][0], m[2][2]);
        z = trig::Atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = trig::Atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalized(forward);
    if (SqrMagnitude(f) < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    if (SqrMagnitude(r) < 1e-12f) {
        // Forward parallel to up: pick any right axis.
        r = Cross(Vec3(0, 0, 1), f);
        // Reached when forward also lies along z, which makes the second cross product vanish too.
        if (SqrMagnitude(r) < 1e-12f) r = Vec3(1, 0, 0);
    }
    r = Normalized(r);
    Vec3 u = Cross(f, r);
    // The columns are the images of the local x, y and z axes.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    // The snap to zero hides rounding noise, and makes differences below about 0.16 degrees read
    // as 0.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * trig::Acos(d) * kRad2Deg;
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    Quat bb = b;
    float cosAngle = glm::dot(a, b);
    if (cosAngle < 0.0f) {  // shortest way
        bb = -b;
        cosAngle = -cosAngle;
    }
    // Nearly equal rotations are blended linearly, because the division by Sin(angle) below would
    // approach zero over zero.
    if (cosAngle > 1.0f - std::numeric_limits<float>::epsilon()) return glm::normalize(a * (1.0f - t) + bb * t);
    const float angle = trig::Acos(cosAngle);
    const Quat q = (trig::Sin((1.0f - t) * angle) * a + trig::Sin(t * angle) * bb) / trig::Sin(angle);
    return glm::normalize(q);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Rgba Lerp(Rgba a, Rgba b, float t) {
    t = Clamp01(t);
    return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
            LerpUnclamped(a.a, b.a, t)};
}
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Also works for a descending range: a = 10, b = 0, v = 7.5 gives 0.25. Equal ends return 0 rather
// than divide by zero.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// The tolerance grows with the larger magnitude, about 0.001 near 1000, and has a fixed floor so
// that values near zero can still match.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8);
}
float Distance(Vec3 a, Vec3 b) { return Magnitude(a - b); }
float Magnitude(Vec3 v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
Vec3 Normalized(Vec3 v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vec3(0.0f);
}
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }
// Flooring makes negative input wrap upward: -30 with length 360 gives 330. The clamp absorbs
// rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Gives the shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350
// is -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

std::string ToString(Vec3 v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return b;
}
std::string ToString(Vec2 v) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.2f, %.2f)", v.x, v.y);
    return b;
}
std::string ToString(Int2 v) {
    char b[48];
    std::snprintf(b, sizeof b, "(%d, %d)", v.x, v.y);
    return b;
}
std::string ToString(Rgba c) {
    char b[96];
    std::snprintf(b, sizeof b, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return b;
}

}  // namespace math
}  // namespace engine
