#include "platform/tween/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; the curve is then a flat step.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (std::isnan(t)) return keys_.front().value;
    // Last key first: at the time of a jump the curve already has its later value.
    if (t >= keys_.back().time) return keys_.back().value;
    if (t <= keys_.front().time) return keys_.front().value;

    // First key strictly after t; the one before it is at or before t, so the segment has a length.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;

    double dt = static_cast<double>(b.time) - a.time;
    double s = (t - a.time) / dt;
    double s2 = s * s;
    double s3 = s2 * s;
    double h00 = 2 * s3 - 3 * s2 + 1;
    double h10 = s3 - 2 * s2 + s;
    double h01 = -2 * s3 + 3 * s2;
    double h11 = s3 - s2;
    return static_cast<float>(h00 * a.value + h10 * dt * a.outTangent + h01 * b.value +
                              h11 * dt * b.inTangent);
}

std::optional<AnimationCurve> CurveFromJson(const nlohmann::json& json, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<AnimationCurve> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!json.is_object())
        return fail("expected an object with \"keys\", got " + std::string(json.type_name()));
    auto keysIt = json.find("keys");
    if (keysIt == json.end()) return fail("missing \"keys\"");
    if (!keysIt->is_array()) return fail("keys: expected an array, got " + std::string(keysIt->type_name()));
    if (keysIt->empty()) return fail("keys: a curve needs at least one key");

    std::vector<Keyframe> keys;
    keys.reserve(keysIt->size());
    for (size_t i = 0; i < keysIt->size(); ++i) {
        const nlohmann::json& k = (*keysIt)[i];
        std::string where = "keys[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 4) {
            return fail(where + ": expected [time, value, inTangent, outTangent], got " + k.dump());
        }
        float f[4];
        for (size_t j = 0; j < 4; ++j) {
            if (!k[j].is_number()) {
                return fail(where + "[" + std::to_string(j) + "]: expected a number, got " + k[j].dump());
            }
            // A double beyond float range would not survive the conversion.
            double d = k[j].get<double>();
            if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
                return fail(where + "[" + std::to_string(j) + "]: number out of range: " + k[j].dump());
            }
            f[j] = static_cast<float>(d);
        }
        keys.push_back({f[0], f[1], f[2], f[3]});
    }
    return AnimationCurve(std::move(keys));
}

nlohmann::json CurveToJson(const AnimationCurve& curve) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : curve.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return nlohmann::json{{"keys", std::move(keys)}};
}

}  // namespace engine
