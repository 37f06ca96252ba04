// An enemy: one number that is both what it shows and its health. Counted by the win-and-loss checker
// when created; falls once at 0 or below and moves the target on.
#pragma once

#include "battle/i_damageable.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace engine {
class TextMesh;
}
namespace Corvane::SO {
struct EnemyData;
}

namespace GameMechanic {

class AnimationController;

class EnemyBase : public engine::Behaviour, public IDamageable {
  public:
    engine::Ref<engine::TextMesh> valueText;  // authored

    void Awake() override;

    virtual void InitData(const Corvane::SO::EnemyData& enemyData);
    void SetValue(int value);
    void TakeDamage(int damageVal) override;
    int GetHealth() const override { return _value; }
    bool IsDead() const { return _death; }

  protected:
    engine::Ref<AnimationController> _animationController;
    int _value = 0;
    bool _death = false;
    engine::Tween _labelTween;
};

}  // namespace GameMechanic
