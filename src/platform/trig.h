// Trigonometry that gives the same bits on every target. The C libraries the game is built against
// (glibc on the desktop, the web toolchain's musl) round sin, tan, atan2 and their kin differently
// in the last place, and a replayed headless run must write the same trace on both. These use only
// IEEE arithmetic (+, -, *, /, sqrt), which is exact everywhere; they are accurate to about one
// unit in the last place of a double, far finer than any float result built on them.
#pragma once

namespace engine::trig {

double Sin(double x);
double Cos(double x);
double Tan(double x);
double Atan(double x);
double Atan2(double y, double x);
double Asin(double x);  // x clamped to [-1, 1]
double Acos(double x);  // x clamped to [-1, 1]

inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(Tan(static_cast<double>(x))); }
inline float Atan2(float y, float x) { return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }

}  // namespace engine::trig
