// The standard easing formulas (the classic Penner set), evaluated in double and returned as float.
// The ends are handled before any formula runs, which is what keeps Expo, Elastic and Bounce exactly on
// 0 and 1 there.
#include "platform/tween/ease.h"

#include <cctype>
#include <cmath>

#include "platform/trig.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = kPi * 2.0;

double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double InBounce(double t) { return 1.0 - OutBounce(1.0 - t); }

// Amplitudes below 1 would not reach the end value; the classic form then uses 1 and a quarter period
// phase shift.
struct ElasticShape {
    double amplitude;
    double phase;
};
ElasticShape Elastic(double amplitude, double period) {
    if (amplitude < 1.0) return {1.0, period / 4.0};
    return {amplitude, period / kTwoPi * trig::Asin(1.0 / amplitude)};
}

double Formula(Ease ease, double t, double s, double period) {
    switch (ease) {
        case Ease::Unset:
        case Ease::Custom:
        case Ease::Linear:
            return t;

        case Ease::InSine:
            return 1.0 - trig::Cos(t * kHalfPi);
        case Ease::OutSine:
            return trig::Sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5 * (trig::Cos(kPi * t) - 1.0);

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0);
        case Ease::InOutQuad:
            t *= 2.0;
            if (t < 1.0) return 0.5 * t * t;
            t -= 1.0;
            return -0.5 * (t * (t - 2.0) - 1.0);

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1.0;
            return t * t * t + 1.0;
        case Ease::InOutCubic:
            t *= 2.0;
            if (t < 1.0) return 0.5 * t * t * t;
            t -= 2.0;
            return 0.5 * (t * t * t + 2.0);

        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1.0;
            return -(t * t * t * t - 1.0);
        case Ease::InOutQuart:
            t *= 2.0;
            if (t < 1.0) return 0.5 * t * t * t * t;
            t -= 2.0;
            return -0.5 * (t * t * t * t - 2.0);

        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1.0;
            return t * t * t * t * t + 1.0;
        case Ease::InOutQuint:
            t *= 2.0;
            if (t < 1.0) return 0.5 * t * t * t * t * t;
            t -= 2.0;
            return 0.5 * (t * t * t * t * t + 2.0);

        case Ease::InExpo:
            return std::pow(2.0, 10.0 * (t - 1.0));
        case Ease::OutExpo:
            return 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            t *= 2.0;
            if (t < 1.0) return 0.5 * std::pow(2.0, 10.0 * (t - 1.0));
            return 0.5 * (2.0 - std::pow(2.0, -10.0 * (t - 1.0)));

        case Ease::InCirc:
            return -(std::sqrt(1.0 - t * t) - 1.0);
        case Ease::OutCirc:
            t -= 1.0;
            return std::sqrt(1.0 - t * t);
        case Ease::InOutCirc:
            t *= 2.0;
            if (t < 1.0) return -0.5 * (std::sqrt(1.0 - t * t) - 1.0);
            t -= 2.0;
            return 0.5 * (std::sqrt(1.0 - t * t) + 1.0);

        case Ease::InElastic: {
            if (period == 0.0) period = 0.3;
            ElasticShape e = Elastic(s, period);
            t -= 1.0;
            return -(e.amplitude * std::pow(2.0, 10.0 * t) * trig::Sin((t - e.phase) * kTwoPi / period));
        }
        case Ease::OutElastic: {
            if (period == 0.0) period = 0.3;
            ElasticShape e = Elastic(s, period);
            return e.amplitude * std::pow(2.0, -10.0 * t) * trig::Sin((t - e.phase) * kTwoPi / period) + 1.0;
        }
        case Ease::InOutElastic: {
            if (period == 0.0) period = 0.3 * 1.5;
            ElasticShape e = Elastic(s, period);
            t = t * 2.0 - 1.0;
            double wave = trig::Sin((t - e.phase) * kTwoPi / period);
            if (t < 0.0) return -0.5 * e.amplitude * std::pow(2.0, 10.0 * t) * wave;
            return 0.5 * e.amplitude * std::pow(2.0, -10.0 * t) * wave + 1.0;
        }

        case Ease::InBack:
            return t * t * ((s + 1.0) * t - s);
        case Ease::OutBack:
            t -= 1.0;
            return t * t * ((s + 1.0) * t + s) + 1.0;
        case Ease::InOutBack:
            s *= 1.525;
            t *= 2.0;
            if (t < 1.0) return 0.5 * (t * t * ((s + 1.0) * t - s));
            t -= 2.0;
            return 0.5 * (t * t * ((s + 1.0) * t + s) + 2.0);

        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5) return 0.5 * InBounce(t * 2.0);
            return 0.5 * OutBounce(t * 2.0 - 1.0) + 0.5;
    }
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    if (ease == Ease::Unset) ease = DefaultEase();
    // A non-finite or negative period would turn Elastic into NaN; fall back to the usual period.
    double p = std::isfinite(period) && period > 0.0f ? period : 0.0;
    double s = std::isfinite(overshootOrAmplitude) ? overshootOrAmplitude : kDefaultOvershoot;
    return static_cast<float>(Formula(ease, t, s, p));
}

const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Unset:
            return "Unset";
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::Custom:
            return "Custom";
    }
    return "Unset";
}

std::optional<Ease> ParseEase(std::string_view name) {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    };
    for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::Custom); ++i) {
        Ease e = static_cast<Ease>(i);
        if (same(name, EaseName(e))) return e;
    }
    return std::nullopt;
}

}  // namespace engine
