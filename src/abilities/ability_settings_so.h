// The abilities' authored prices and unlocking: for each ability the level number from which it can be
// used, how many uses each level gives for free and the gold price of every further use; plus the look
// of the take-back jump and where the extra collect tile stands. Loaded from JSON; a member left out
// keeps its default, and a rejected file leaves the built-in values below.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "content/data_asset.h"
#include "core/abilty_state.h"
#include "platform/math.h"

namespace Marlune::MatchArea {

using AbiltyState = Corvane::Core::AbiltyButtonControllerTypes::AbiltyState;

inline constexpr int kAbilityCount = 3;

constexpr int AbilityIndex(AbiltyState id) { return static_cast<int>(id); }

struct AbilityPrice {
    int unlockLevel = 1;       // the first level number (1 = the first level) where the button works
    int freeUsesPerLevel = 1;  // uses that cost nothing, counted again at every level load
    int goldPrice = 0;         // gold of every further use
};

struct AbilitySettingsSO : Corvane::SO::DataAsset {
    // By AbiltyState value: Retake, AddCollectTile, InstantAdd.
    std::array<AbilityPrice, kAbilityCount> abilities{{{3, 1, 100}, {5, 1, 150}, {8, 1, 200}}};
    float retakeJumpDuration = 0.3f;
    float retakeJumpPower = 1.0f;
    // Local to the bar: where the extra collect tile stands, and how far the bar's overflow holder steps
    // aside while that tile is shown, so the two never overlap.
    engine::Vec3 extraCollectTilePosition{3.2f, 0.0f, 0.0f};
    engine::Vec3 extraItemHolderShift{0.0f, 0.0f, 0.9f};

    const AbilityPrice& Of(AbiltyState id) const { return abilities[static_cast<size_t>(AbilityIndex(id))]; }
};

// The ability's name as assets and traces spell it ("Retake", "AddCollectTile", "InstantAdd").
const char* AbilityName(AbiltyState id);
// A name or the number 0..2; false for anything else.
bool ParseAbility(std::string_view text, AbiltyState& out);

// Reads the asset. A missing or invalid file is one error line naming the file, the member and the
// fault, and gives none.
std::shared_ptr<AbilitySettingsSO> LoadAbilitySettings(const std::string& file);

}  // namespace Marlune::MatchArea
