/*
 * Loads camera settings from a JSON asset file. LoadCameraSettings gives ReadCameraSettings to the
 * shared asset loader as the step that fills the object, then derives the asset's name and path
 * from the file path. The enum table ties the mode's text names to its values.
 */
#include "feedback/camera_settings.h"

#include <array>
#include <string_view>
#include <utility>

#include "feedback/feedback_asset_file.h"

namespace Corvane::SO {

// A specialisation has to be declared before its first use, so this block stays above the reading
// code.
template <>
struct EnumInfo<CorvanePackages::CameraTransition::CameraMode> {
    using M = CorvanePackages::CameraTransition::CameraMode;
    static constexpr std::string_view kTypeName = "CameraMode";
    // The array size is fixed at 2, so a further mode needs its own pair and a larger size.
    static constexpr std::array<std::pair<std::string_view, M>, 2> kValues{{
        {"Standard", M::Standard},
        {"Virtual", M::Virtual},
    }};
};

}  // namespace Corvane::SO

namespace CorvanePackages::CameraTransition {

namespace {

using Corvane::SO::JsonNode;
using Corvane::SO::ReadMember;

void NotNegative(const JsonNode& object, std::string_view name, float value) {
    // The member is dereferenced without a presence check. This relies on the defaults of the
    // checked fields, 0.5 and 0.15, not being negative: a negative value must have come from the
    // file, so the member exists.
    if (value < 0.0f) object.Member(name)->Fail("must not be negative");
}

void ReadCameraSettings(const JsonNode& node, CameraSettings& settings) {
    node.CheckObject({"cameraMode", "shake"});
    ReadMember(node, "cameraMode", settings.cameraMode);
    // The block is optional; without it the defaults in ShakeSettings stand.
    if (auto shake = node.Member("shake")) {
        shake->CheckObject(
            {"shakeTime", "shakePower", "frequencyGain", "shakeEndFadeOut", "fadeOutTime", "noisePreset"});
        ShakeSettings& s = settings.shake;
        ReadMember(*shake, "shakeTime", s.shakeTime);
        ReadMember(*shake, "shakePower", s.shakePower);
        ReadMember(*shake, "frequencyGain", s.frequencyGain);
        ReadMember(*shake, "shakeEndFadeOut", s.shakeEndFadeOut);
        ReadMember(*shake, "fadeOutTime", s.fadeOutTime);
        ReadMember(*shake, "noisePreset", s.noisePreset);
        NotNegative(*shake, "shakeTime", s.shakeTime);
        NotNegative(*shake, "fadeOutTime", s.fadeOutTime);
    }
}

}  // namespace

std::shared_ptr<CameraSettings> LoadCameraSettings(const std::string& path) {
    auto settings = Managers::detail::LoadFeedbackAsset<CameraSettings>(path, ReadCameraSettings);
    // Skipped when loading failed, and the null pointer is passed on to the caller.
    if (settings) {
        settings->name = Corvane::SO::AssetPathStem(path);
        settings->assetPath = Corvane::SO::NormalAssetPath(path);
    }
    return settings;
}

}  // namespace CorvanePackages::CameraTransition
