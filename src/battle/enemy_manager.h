// Keeps the enemy every merged soldier attacks, moves it on when it falls, and wins the level when the
// last one has fallen (success at once, level completion 1 s later on real time).
#pragma once

#include "core/singleton.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/subscription.h"

namespace engine {
class Container;
}
namespace Marlune::Managers {
class LevelManager;
}

namespace GameMechanic {

class EnemyGenerator;
class StandardEnemy;

class EnemyManager : public Corvane::Core::Singleton<EnemyManager> {
  public:
    static constexpr std::string_view kTypeName = "_02_Dev.Scripts.GameMechanic.Enemy.EnemyManager";

    void Inject(engine::Container& container) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // None once every enemy has fallen, or when the grid has no such cell.
    StandardEnemy* GetCurrentTargetEnemy() const;
    void SetNewTargetEnemy();
    engine::Int2 CurrentTargetEnemyIndex() const { return _currentTargetEnemyIndex; }

  private:
    void OnLevelLoaded();

    Marlune::Managers::LevelManager* _levelManager = nullptr;
    engine::Ref<EnemyGenerator> _enemyGenerator;
    engine::Int2 _currentTargetEnemyIndex{0, 0};
    engine::Subscription _levelLoaded;
};

}  // namespace GameMechanic
