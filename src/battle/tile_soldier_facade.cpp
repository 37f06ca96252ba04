/*
 * Looks up the soldier's sibling components once, in Awake, and keeps them as engine::Ref handles
 * that the getters turn into plain pointers. The setters swap a handle afterwards and do nothing
 * else, so a replaced part isn't told.
 */
#include "battle/tile_soldier_facade.h"

#include "battle/animation_controller.h"
#include "battle/health_controller.h"
#include "battle/tile_soldier_attack_controller.h"
#include "battle/tile_soldier_merge_controller.h"
#include "board/tile_soldier.h"

namespace GameMechanic {

// A getter can give null, for instance before this has run, so callers such as the attack
// controller test the result.
void TileSoldierFacade::Awake() {
    _healthController = GetComponent<HealthController>();
    _attackController = GetComponent<TileSoldierAttackController>();
    _animationController = GetComponent<AnimationController>();
    _mergeController = GetComponent<TileSoldierMergeController>();
    _tileSoldier = GetComponent<Grid::TileSoldier>();
}

void TileSoldierFacade::SetHealthController(HealthController* c) { _healthController = c; }
void TileSoldierFacade::SetTileSoldierAttackController(TileSoldierAttackController* c) {
    _attackController = c;
}
void TileSoldierFacade::SetAnimationController(AnimationController* c) { _animationController = c; }
void TileSoldierFacade::SetTileSoldierMergeController(TileSoldierMergeController* c) { _mergeController = c; }
void TileSoldierFacade::SetTileSoldier(Grid::TileSoldier* s) { _tileSoldier = s; }

}  // namespace GameMechanic
