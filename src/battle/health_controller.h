// A soldier's fighting strength. Set from its value when its merge completes; losing it all removes
// the soldier and may end the level.
#pragma once

#include "battle/i_damageable.h"
#include "board/board_fwd.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace GameMechanic {

class HealthController : public engine::Behaviour, public IDamageable {
  public:
    int health = 0;  // authored default
    engine::Ref<Grid::TileSoldier> _tileSoldier;

    bool HasFallen() const { return _fallen; }

    void Awake() override;

    void InitHealth();
    int GetHealth() const override { return health; }
    // Loses `damage` (wrapping at 32 bits), shows the new number, and at 0 or below falls.
    void TakeDamage(int damage) override;

  private:
    bool _fallen = false;  // a soldier falls once, even if struck again before it is gone
};

}  // namespace GameMechanic
