// Vector, rotation, colour and box types of the engine, on glm.
// Rotations follow the engine convention: Euler (x, y, z) in degrees applies z, then x, then y;
// look rotations use world up (0, 1, 0); +z is forward, +y is up, +x is right.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cmath>
#include <compare>
#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Int2 {
    int x = 0;
    int y = 0;
    constexpr Int2() = default;
    constexpr Int2(int x_, int y_) : x(x_), y(y_) {}
    friend constexpr bool operator==(Int2, Int2) = default;
    friend constexpr Int2 operator+(Int2 a, Int2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Int2 operator-(Int2 a, Int2 b) { return {a.x - b.x, a.y - b.y}; }
};

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
    static constexpr Rgba White() { return {1, 1, 1, 1}; }
    static constexpr Rgba Black() { return {0, 0, 0, 1}; }
    static constexpr Rgba Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned box given by centre and extents (half sizes).
struct Bounds3 {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(Vec3 p) const;
    void Encapsulate(Vec3 p);
    void Encapsulate(const Bounds3& other);
    friend bool operator==(const Bounds3&, const Bounds3&) = default;
};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
};

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 Up() { return {0, 1, 0}; }
inline constexpr Vec3 Forward() { return {0, 0, 1}; }
inline constexpr Vec3 Right() { return {1, 0, 0}; }

Quat Identity();
// Rotation from Euler angles in degrees: z, then x, then y.
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of Euler().
Vec3 EulerAngles(const Quat& q);
// Rotation whose forward (+z) points along `forward`, keeping `up` as close as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Up());
Quat AngleAxis(float degrees, Vec3 axis);
// The same in radians about an axis of length one.
Quat AngleAxisRadians(float radians, Vec3 unitAxis);
float Angle(const Quat& a, const Quat& b);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);

float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Rgba Lerp(Rgba a, Rgba b, float t);
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
bool Approximately(float a, float b);
float Distance(Vec3 a, Vec3 b);
float Magnitude(Vec3 v);
float SqrMagnitude(Vec3 v);
Vec3 Normalized(Vec3 v);  // zero vector stays zero
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
int RoundToInt(float v);  // halves to even
int FloorToInt(float v);
int CeilToInt(float v);

std::string ToString(Vec3 v);
std::string ToString(Vec2 v);
std::string ToString(Int2 v);
std::string ToString(Rgba c);
}  // namespace math

}  // namespace engine
