/*
 * Turns a haptic settings JSON file into a HapticSettings record and checks its numbers on the
 * way. The enum tables list the names the file may use, ReadHapticSettings fills and checks the
 * fields, and LoadHapticSettings runs it through the shared asset loader and adds the asset's name
 * and path. One failed check rejects the whole file, so callers get a complete record or null.
 */
#include "feedback/haptic_settings.h"

#include <array>
#include <string_view>
#include <utility>

#include "feedback/feedback_asset_file.h"

namespace Corvane::SO {

// The texts are the spellings used in asset files, so changing one makes files with the old
// spelling unreadable. The array size has to follow the number of rows: with too few rows the
// remaining slots would hold empty names.
template <>
struct EnumInfo<engine::HapticPreset> {
    using H = engine::HapticPreset;
    static constexpr std::string_view kTypeName = "HapticTypes";
    static constexpr std::array<std::pair<std::string_view, H>, 10> kValues{{
        {"Selection", H::Selection},
        {"Success", H::Success},
        {"Warning", H::Warning},
        {"Failure", H::Failure},
        {"LightImpact", H::LightImpact},
        {"MediumImpact", H::MediumImpact},
        {"HeavyImpact", H::HeavyImpact},
        {"RigidImpact", H::RigidImpact},
        {"SoftImpact", H::SoftImpact},
        {"None", H::None},
    }};
};

template <>
struct EnumInfo<Managers::LockedEnum> {
    using L = Managers::LockedEnum;
    static constexpr std::string_view kTypeName = "LockedEnum";
    static constexpr std::array<std::pair<std::string_view, L>, 2> kValues{{
        {"Locked", L::Locked},
        {"Unlocked", L::Unlocked},
    }};
};

}  // namespace Corvane::SO

namespace Managers {

namespace {

using Corvane::SO::JsonNode;
using Corvane::SO::ReadMember;

// Checks a value after it was read; both bounds are allowed, so 0 and 1 pass and 1.2 fails. The
// member can be dereferenced because the defaults (0.5 and 0.25) lie inside the range, so a value
// that fails must have come from the file.
void RequireUnitRange(const JsonNode& object, std::string_view name, float value) {
    if (value < 0.0f || value > 1.0f) {
        auto member = object.Member(name);
        member->Fail(member->value().dump() + " is outside the range 0 to 1");
    }
}

void ReadHapticSettings(const JsonNode& node, HapticSettings& settings) {
    node.CheckObject({"hapticPermissionPeriod", "hapticData"});
    ReadMember(node, "hapticPermissionPeriod", settings.hapticPermissionPeriod);
    if (settings.hapticPermissionPeriod < 0.0f)
        node.Member("hapticPermissionPeriod")->Fail("must not be negative");
    auto list = node.Member("hapticData");
    // A file without the list is valid and gives settings with no haptics.
    if (!list) return;
    // The entries are created with the HapticData defaults first, and the reads below then write
    // over them in place.
    settings.hapticData.resize(list->ArraySize());
    for (std::size_t i = 0; i < settings.hapticData.size(); ++i) {
        JsonNode entry = list->Element(i);
        entry.CheckObject({"hapticName", "hapticType", "isContinuousHaptic", "continuousHapticAmplitude",
                           "continuousHapticFrequency", "continuousHapticDuration", "lockedEnum"});
        HapticData& data = settings.hapticData[i];
        ReadMember(entry, "hapticName", data.hapticName);
        ReadMember(entry, "hapticType", data.hapticType);
        ReadMember(entry, "isContinuousHaptic", data.isContinuousHaptic);
        ReadMember(entry, "continuousHapticAmplitude", data.continuousHapticAmplitude);
        ReadMember(entry, "continuousHapticFrequency", data.continuousHapticFrequency);
        ReadMember(entry, "continuousHapticDuration", data.continuousHapticDuration);
        ReadMember(entry, "lockedEnum", data.lockedEnum);
        RequireUnitRange(entry, "continuousHapticAmplitude", data.continuousHapticAmplitude);
        RequireUnitRange(entry, "continuousHapticFrequency", data.continuousHapticFrequency);
        if (data.continuousHapticDuration < 0.0f)
            entry.Member("continuousHapticDuration")->Fail("must not be negative");
    }
}

}  // namespace

std::shared_ptr<HapticSettings> LoadHapticSettings(const std::string& path) {
    auto settings = detail::LoadFeedbackAsset<HapticSettings>(path, ReadHapticSettings);
    // The name and path are derived from the file path, not from the JSON, and only a record that
    // passed every check gets them.
    if (settings) {
        settings->name = Corvane::SO::AssetPathStem(path);
        settings->assetPath = Corvane::SO::NormalAssetPath(path);
    }
    return settings;
}

}  // namespace Managers
