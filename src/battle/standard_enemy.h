// The enemy of every grid cell: shows each hit as a floating number before losing the value.
#pragma once

#include "battle/enemy_base.h"
#include "platform/prefab.h"

namespace GameMechanic {

class StandardEnemy : public EnemyBase {
  public:
    engine::PrefabRef damageCanvasControllerPrefab;  // a DamageCanvasController template; may be empty

    void TakeDamage(int damageVal) override;
};

}  // namespace GameMechanic
