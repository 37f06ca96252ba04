// The loaded assets of the match bar (slots, bar items, match tuning): filled by LoadMatchBarAssets
// (compose_matchbar.cpp) and read by that subsystem's templates and scene composition. Add members freely.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "matchbar/animations_config_so.h"
#include "abilities/ability_settings_so.h"
#include "platform/math.h"

namespace app {

struct MatchBarSlotLayout {
    engine::Vec3 position{0.0f};                      // local to the bar
    engine::Vec3 boundsExtends{0.35f, 0.45f, 0.35f};  // the slot's half-size in world units
};

// Where the bar's slots stand (assets/battle/match_bar.json). The bar is placed with the level, so
// positions are local to the level's placement in front of the camera.
struct MatchBarLayout {
    engine::Vec3 barPosition{0.0f, 0.02f, -0.9f};
    std::vector<MatchBarSlotLayout> slots;  // empty until loaded: the composition then uses 7 evenly spaced
    engine::Vec3 extraItemHolder{3.4f, 0.0f, 0.0f};
    engine::Vec3 holderPointDiff{0.0f, 0.03f, 0.02f};
    std::string matchParticle = "MatchParticle";
    std::string starHitParticle;
    engine::Rgba slotColor{0.85f, 0.8f, 0.7f, 1.0f};
    engine::Rgba extraSlotColor{0.95f, 0.75f, 0.3f, 1.0f};
};

struct MatchBarAssets {
    // The bar's tuning; a default asset when the file is missing or rejected.
    std::shared_ptr<const Marlune::MatchArea::AnimationsConfigSO> animationsConfig =
        std::make_shared<Marlune::MatchArea::AnimationsConfigSO>();
    MatchBarLayout layout;
    // The abilities' prices and unlocking (assets/abilities/ability_settings.json); none when the file
    // is missing or rejected: the controller then uses its built-in values.
    std::shared_ptr<const Marlune::MatchArea::AbilitySettingsSO> abilitySettings;
};

}  // namespace app
