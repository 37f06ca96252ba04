// Reading of the abilities' prices and unlocking, with the content loaders' file and member checks.
#include "abilities/ability_settings_so.h"

#include <string>

#include "content/asset_reader.h"
#include "content/enum_info.h"

namespace Corvane::SO {
// Fills an AbilitySettingsSO from JSON and converts between abilities and their names.
// LoadAbilitySettings starts from an object holding the built-in values and lets ReadAll overwrite
// it in place, with ReadAbility handling one list entry at a time. The name table must stand
// before the code that uses it for this enum, and its spellings must match those of AbilityName.
template <>
struct EnumInfo<Marlune::MatchArea::AbiltyState> {
    static constexpr std::string_view kTypeName = "AbiltyState";
    static constexpr std::array<std::pair<std::string_view, Marlune::MatchArea::AbiltyState>, 3> kValues{{
        {"Retake", Marlune::MatchArea::AbiltyState::Retake},
        {"AddCollectTile", Marlune::MatchArea::AbiltyState::AddCollectTile},
        {"InstantAdd", Marlune::MatchArea::AbiltyState::InstantAdd},
    }};
};
}  // namespace Corvane::SO

namespace Marlune::MatchArea {

namespace {

using Corvane::SO::JsonNode;
using Corvane::SO::ReadMember;

// The slot is chosen by abilityID, not by position, so the list may be partial and in any order.
// An entry with only InstantAdd and a goldPrice of 250 changes 200 to 250 and keeps unlock level 8
// and one free use.
void ReadAbility(const JsonNode& entry, AbilitySettingsSO& s, std::array<bool, kAbilityCount>& seen) {
    entry.CheckObject({"abilityID", "unlockLevel", "freeUsesPerLevel", "goldPrice"});
    auto idNode = entry.Member("abilityID");
    if (!idNode) entry.Fail("an ability needs its abilityID");
    const AbiltyState id = idNode->AsEnum<AbiltyState>();
    const size_t index = static_cast<size_t>(AbilityIndex(id));
    if (seen[index]) idNode->Fail(std::string("the ability ") + AbilityName(id) + " is listed twice");
    seen[index] = true;
    AbilityPrice& p = s.abilities[index];
    ReadMember(entry, "unlockLevel", p.unlockLevel);
    ReadMember(entry, "freeUsesPerLevel", p.freeUsesPerLevel);
    ReadMember(entry, "goldPrice", p.goldPrice);
    // The built-in values pass these three checks, so a failing value must have come from the
    // entry itself. That is why the member can be dereferenced without testing that it exists; a
    // default that broke a check would end that guarantee.
    if (p.unlockLevel < 1) entry.Member("unlockLevel")->Fail("level numbers start at 1");
    if (p.freeUsesPerLevel < 0) entry.Member("freeUsesPerLevel")->Fail("a count of uses cannot be negative");
    if (p.goldPrice < 0) entry.Member("goldPrice")->Fail("a price cannot be negative");
}

void ReadAll(const JsonNode& root, AbilitySettingsSO& s) {
    root.CheckObject({"abilities", "retakeJumpDuration", "retakeJumpPower", "extraCollectTilePosition",
                      "extraItemHolderShift"});
    if (auto list = root.Member("abilities")) {
        std::array<bool, kAbilityCount> seen{};
        for (size_t i = 0; i < list->ArraySize(); ++i) ReadAbility(list->Element(i), s, seen);
    }
    ReadMember(root, "retakeJumpDuration", s.retakeJumpDuration);
    ReadMember(root, "retakeJumpPower", s.retakeJumpPower);
    ReadMember(root, "extraCollectTilePosition", s.extraCollectTilePosition);
    ReadMember(root, "extraItemHolderShift", s.extraItemHolderShift);
    if (s.retakeJumpDuration < 0) root.Member("retakeJumpDuration")->Fail("a duration cannot be negative");
}

}  // namespace

const char* AbilityName(AbiltyState id) {
    switch (id) {
        case AbiltyState::Retake:
            return "Retake";
        case AbiltyState::AddCollectTile:
            return "AddCollectTile";
        case AbiltyState::InstantAdd:
            return "InstantAdd";
    }
    return "?";
}

// Tries the name first, then a single digit: "2" gives InstantAdd, while "3" is refused by the
// bound. On false, out is left untouched.
bool ParseAbility(std::string_view text, AbiltyState& out) {
    if (auto named = Corvane::SO::EnumFromName<AbiltyState>(text)) {
        out = *named;
        return true;
    }
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + kAbilityCount) {
        out = static_cast<AbiltyState>(text[0] - '0');
        return true;
    }
    return false;
}

std::shared_ptr<AbilitySettingsSO> LoadAbilitySettings(const std::string& file) {
    auto settings = std::make_shared<AbilitySettingsSO>();
    settings->name = Corvane::SO::AssetPathStem(file);
    settings->assetPath = Corvane::SO::NormalAssetPath(file);
    // ReadAll writes straight into settings, so a failure part way leaves some members already
    // changed. Returning null drops that half-read object instead of handing it out.
    if (!Corvane::SO::ReadJsonAssetFile(file, [&](const JsonNode& root) { ReadAll(root, *settings); }))
        return nullptr;
    return settings;
}

}  // namespace Marlune::MatchArea
