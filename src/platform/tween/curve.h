// Key-framed curves: authored easing shapes (progress over normalised time) and other value-over-time data.
// Between keys the curve is a cubic Hermite spline built from each key's tangents; outside the key range it
// holds the first or last value.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys sharing a time are kept in the given order (a jump in the curve).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: starts and stops gently.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // An empty curve is 0 everywhere. A key with an infinite tangent holds its value up to the next key.
    float Evaluate(float t) const;

    // Inserts after any keys of the same time; returns the new key's index.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

  private:
    std::vector<Keyframe> keys_;
};

// Reads {"keys": [[time, value, inTangent, outTangent], ...]}. On bad input returns nullopt and sets
// `error` to what is wrong and where (e.g. "keys[2][1]: expected a number"); never throws. Keys may come in
// any time order. Only finite numbers are valid, so a stepped (infinite-tangent) curve is code-only.
std::optional<AnimationCurve> CurveFromJson(const nlohmann::json& json, std::string* error = nullptr);
nlohmann::json CurveToJson(const AnimationCurve& curve);

}  // namespace engine
