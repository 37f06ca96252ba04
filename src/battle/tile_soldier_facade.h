// The soldier's single access point to its parts: health, attack, animation, merge and the board
// soldier itself, all on the same scene object and fetched when the facade is created.
#pragma once

#include "board/board_fwd.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace GameMechanic {

class HealthController;
class TileSoldierAttackController;
class AnimationController;
class TileSoldierMergeController;

class TileSoldierFacade : public engine::Behaviour {
  public:
    void Awake() override;

    HealthController* GetHealthController() const { return _healthController.get(); }
    void SetHealthController(HealthController* c);
    TileSoldierAttackController* GetTileSoldierAttackController() const { return _attackController.get(); }
    void SetTileSoldierAttackController(TileSoldierAttackController* c);
    AnimationController* GetAnimationController() const { return _animationController.get(); }
    void SetAnimationController(AnimationController* c);
    TileSoldierMergeController* GetTileSoldierMergeController() const { return _mergeController.get(); }
    void SetTileSoldierMergeController(TileSoldierMergeController* c);
    Grid::TileSoldier* GetTileSoldier() const { return _tileSoldier.get(); }
    void SetTileSoldier(Grid::TileSoldier* s);

  private:
    engine::Ref<HealthController> _healthController;
    engine::Ref<TileSoldierAttackController> _attackController;
    engine::Ref<AnimationController> _animationController;
    engine::Ref<TileSoldierMergeController> _mergeController;
    engine::Ref<Grid::TileSoldier> _tileSoldier;
};

}  // namespace GameMechanic
