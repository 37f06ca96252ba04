#include "platform/trig.h"

#include <cmath>
#include <limits>

namespace engine::trig {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in two parts (Cody and Waite): the head has 33 bits, so k * kPio2Hi is exact for the k this
// reduction sees, and the tail carries the rest.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Tail = 6.07710050650619224932e-11;
constexpr double kTwoPi = 6.28318530717958647692;

// sin and cos on [-pi/4, pi/4]: Taylor series, the last term below 2e-17 there.
double SinKernel(double r) {
    const double r2 = r * r;
    double p = -7.6471637318198164759e-13;              // -1/15!
    p = p * r2 + 1.6059043836821614599e-10;             // 1/13!
    p = p * r2 - 2.5052108385441718775e-08;             // -1/11!
    p = p * r2 + 2.7557319223985890653e-06;             // 1/9!
    p = p * r2 - 1.9841269841269841270e-04;             // -1/7!
    p = p * r2 + 8.3333333333333333333e-03;             // 1/5!
    p = p * r2 - 1.6666666666666666667e-01;             // -1/3!
    return r + r * r2 * p;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = 4.7794773323873852974e-14;               // 1/16!
    p = p * r2 - 1.1470745597729724714e-11;             // -1/14!
    p = p * r2 + 2.0876756987868098979e-09;             // 1/12!
    p = p * r2 - 2.7557319223985890653e-07;             // -1/10!
    p = p * r2 + 2.4801587301587301587e-05;             // 1/8!
    p = p * r2 - 1.3888888888888888889e-03;             // -1/6!
    p = p * r2 + 4.1666666666666666667e-02;             // 1/4!
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// x = k * pi/2 + r with |r| <= ~pi/4; returns k mod 4.
int Reduce(double x, double& r) {
    // Far-out angles (never a game's) are first brought near zero; fmod is exact everywhere.
    if (std::fabs(x) > 1e6) x = std::fmod(x, kTwoPi);
    const double k = std::nearbyint(x * kTwoOverPi);
    r = (x - k * kPio2Hi) - k * kPio2Tail;
    const long long n = static_cast<long long>(k);
    return static_cast<int>(n & 3);
}

// atan on [0, tan(pi/12)]: Taylor series to x^27.
double AtanKernel(double x) {
    const double x2 = x * x;
    double p = 0.0;
    for (int n = 27; n >= 3; n -= 2) p = p * x2 + ((n / 2) % 2 == 0 ? 1.0 : -1.0) / n;
    return x + x * x2 * p;
}

}  // namespace

double Sin(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    double r;
    switch (Reduce(x, r)) {
        case 0: return SinKernel(r);
        case 1: return CosKernel(r);
        case 2: return -SinKernel(r);
        default: return -CosKernel(r);
    }
}

double Cos(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    double r;
    switch (Reduce(x, r)) {
        case 0: return CosKernel(r);
        case 1: return -SinKernel(r);
        case 2: return -CosKernel(r);
        default: return SinKernel(r);
    }
}

double Tan(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    double r;
    const int k = Reduce(x, r);
    const double s = SinKernel(r), c = CosKernel(r);
    return (k & 1) ? -c / s : s / c;
}

double Atan(double x) {
    if (std::isnan(x)) return x;
    const bool negative = x < 0;
    double a = std::fabs(x);
    double offset = 0.0;
    bool inverted = false;
    if (a > 1.0) {
        a = 1.0 / a;
        inverted = true;
    }
    constexpr double kTanPiOver12 = 0.26794919243112270647;
    constexpr double kSqrt3 = 1.73205080756887729353;
    if (a > kTanPiOver12) {
        // atan(a) = pi/6 + atan((a*sqrt3 - 1) / (a + sqrt3))
        a = (a * kSqrt3 - 1.0) / (a + kSqrt3);
        offset = kPi / 6.0;
    }
    double result = offset + AtanKernel(a);
    if (inverted) result = kHalfPi - result;
    return negative ? -result : result;
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) {
        if (y == 0.0) return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
        return y > 0 ? kHalfPi : -kHalfPi;
    }
    if (std::isinf(x) || std::isinf(y)) {
        // The limits, as the C library gives them.
        const double ax = std::isinf(x) ? (x > 0 ? 1.0 : -1.0) : 0.0;
        const double ay = std::isinf(y) ? (y > 0 ? 1.0 : -1.0) : 0.0;
        if (ax == 0.0) return std::copysign(kHalfPi, y);
        if (ay == 0.0) return ax > 0 ? std::copysign(0.0, y) : std::copysign(kPi, y);
        return ax > 0 ? ay * kPi / 4 : ay * 3 * kPi / 4;
    }
    // atan(y/x) loses nothing by the division that the result could show.
    const double a = Atan(std::fabs(y) / std::fabs(x));
    const double folded = x > 0 ? a : kPi - a;
    return std::signbit(y) ? -folded : folded;
}

double Asin(double x) {
    if (std::isnan(x)) return x;
    x = x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
    return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
    if (std::isnan(x)) return x;
    x = x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
    return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

}  // namespace engine::trig
