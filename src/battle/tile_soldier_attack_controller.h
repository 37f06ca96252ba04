// A merged soldier's fight: walks to the current target enemy, strikes 0.2 s after arriving, and both
// sides lose the other's number. Re-targets when the target falls; every soldier in the scene also
// reacts to the level's success ("Victory") and failure ("Idle").
#pragma once

#include <vector>

#include "core/multicast.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace GameMechanic {

class TileSoldierFacade;
class IDamageable;
class StandardEnemy;

class TileSoldierAttackController : public engine::Behaviour {
  public:
    engine::PrefabRef hitVFX;  // may be empty
    engine::Vec3 hitVFXOffset{0.0f};
    float attackMoveSpeed = 4.0f;  // world units per second

    // Told every damage exchange as it starts, both sides still at their values before it. For
    // observers that report a run (the headless tools); a listener must leave the game as it is.
    static inline constinit Corvane::Core::Multicast<TileSoldierAttackController&, IDamageable&>
        OnDamageExchange;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Attack();
    bool IsAttacking() const { return _isAttacking; }
    bool IsVictorious() const { return _victory; }

  private:
    void GiveDamage(IDamageable* iDamageable);
    void OnNewTargetEnemySetted(engine::Int2 index);
    void OnGameSuccess();
    void OnGameFailed();
    void VictoryState();
    void KillAttackTweens();
    // After reaching an enemy that has fallen: on to the current target, unless attack `serial` has been
    // replaced by a newer one.
    void AttackNextTarget(int serial);

    engine::Ref<TileSoldierFacade> _tileSoldierFacade;
    bool _isAttacking = false;
    std::vector<engine::Tween> _animationTweenList;  // every turn and move of this soldier's attacks
    bool _victory = false;
    int _attackSerial = 0;  // counts the attacks; a later one replaces the walk and strike of an earlier one
    std::vector<int> _listenerIds;
};

}  // namespace GameMechanic
