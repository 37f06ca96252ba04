/*
 * Holds an enemy's single number, shows it on the label and lowers it with each hit. Awake adds
 * the enemy to the count in EnoughSoldierChecker and its fall takes it off again, so the two must
 * stay paired. The hit that brings the number to 0 or below also moves EnemyManager on before the
 * object is destroyed.
 */
#include "battle/enemy_base.h"

#include <string>

#include "battle/animation_controller.h"
#include "battle/enemy_manager.h"
#include "battle/enough_soldier_checker.h"
#include "battle/wrapping_int.h"
#include "content/game_level_data.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "feedback/sfx_manager.h"
#include "core/keys.h"

namespace GameMechanic {

namespace {
constexpr float kLabelPopScale = 2.0f;
constexpr float kLabelPopTime = 0.1f;
}  // namespace

void EnemyBase::Awake() {
    _animationController = GetComponent<AnimationController>();
    if (auto* checker = EnoughSoldierChecker::I()) checker->AddEnemyCount();
}

void EnemyBase::InitData(const Corvane::SO::EnemyData& enemyData) { SetValue(enemyData.Value); }

void EnemyBase::SetValue(int value) {
    _value = value;
    if (auto* label = valueText.get()) label->text = std::to_string(_value);
}

void EnemyBase::TakeDamage(int damageVal) {
    _value = WrappingSub(_value, damageVal);
    if (auto* label = valueText.get()) {
        label->text = std::to_string(_value);
        // A new pop replaces the one still running, so the label always returns to its size.
        _labelTween.Kill(false);
        label->transform().setLocalScale(engine::Vec3(1.0f));
        _labelTween = engine::tween::Scale(label->transform(), engine::Vec3(kLabelPopScale), kLabelPopTime)
                          .SetLoops(2, engine::LoopType::Yoyo);
    }
    // A value of 5 hit for 7 becomes -2 and the enemy falls. A later hit would still lower the
    // number, but _death keeps it from moving the target or the enemy count again.
    if (_value <= 0 && !_death) {
        _death = true;
        ::Managers::SFXManager::Play(Keys::SoundKeywords::ENEMY_FALL);
        if (auto* manager = EnemyManager::I()) manager->SetNewTargetEnemy();
        if (auto* checker = EnoughSoldierChecker::I()) checker->RemoveEnemyCount();
        engine::Destroy(&gameObject());
    }
}

}  // namespace GameMechanic
