// Works out how much a soldier must shrink to fit a bar slot: its rendered box against the slot's
// half-size, with an absolute height cap for tall models and a margin from the bar's tuning asset.
#pragma once

#include <memory>
#include <optional>

#include "matchbar/animations_config_so.h"
#include "platform/component.h"

namespace Marlune::MatchArea {

class SoldierSizeHelper : public engine::Behaviour {
  public:
    std::shared_ptr<const AnimationsConfigSO> animationsConfig;  // none: the asset's defaults

    float CalculateMatchBarShrinkRatio(engine::Vec3 matchBarTileExtents) const;

  private:
    // The union of the world bounds of the item's renderers (own object and active children).
    std::optional<engine::Bounds3> GetItemBounds() const;
};

}  // namespace Marlune::MatchArea
