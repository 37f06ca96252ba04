// The marker that stands in for a hidden soldier until the soldier can be tapped.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace GameMechanic::Grid {

class MysteriousItem : public engine::Behaviour {
  public:
    engine::Vec3 ItemScale{1.0f, 1.0f, 1.0f};
    engine::Vec3 ItemRotation{0.0f, 0.0f, 0.0f};  // world Euler degrees
    engine::Vec3 ItemOffset{0.0f, 0.0f, 0.0f};    // added to the item's world position
};

}  // namespace GameMechanic::Grid
