// Easing functions: map a tween's normalised time to eased progress.
// Every standard ease is exactly 0 at t = 0 and exactly 1 at t = 1, so a tween always starts on its start
// value and lands on its end value whatever the ease.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

// `Unset` is the zero value so that a default-constructed field means "use the library default".
// `Custom` means the tween follows an AnimationCurve instead of a formula.
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Custom,
};

// The eases that have a formula, in declaration order (everything but Unset and Custom).
inline constexpr std::array<Ease, 31> kStandardEases = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

inline constexpr float kDefaultOvershoot = 1.70158f;

// The ease a tween gets when none is set.
constexpr Ease DefaultEase() { return Ease::OutQuad; }

// Eased progress for t in [0, 1]; t outside is clamped (NaN counts as 0).
// `overshootOrAmplitude` is the Back overshoot or the Elastic amplitude; `period` is the Elastic period,
// 0 picking the usual one (0.3, or 0.45 for InOutElastic). Unset evaluates as DefaultEase(); Custom has no
// formula of its own and evaluates as Linear (the tween evaluates its curve instead).
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);

// The enum value's name, e.g. "OutQuad".
const char* EaseName(Ease ease);
// Inverse of EaseName, ignoring ASCII case; nullopt for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace engine
