// The merged soldier's walk to its target, the strike and the exchange of damage, and every soldier's
// reaction to the level's success and failure.
#include "battle/tile_soldier_attack_controller.h"

#include "battle/animation_controller.h"
#include "battle/enemy_manager.h"
#include "battle/health_controller.h"
#include "battle/standard_enemy.h"
#include "battle/tile_soldier_facade.h"
#include "core/game_events.h"
#include "core/keys.h"
#include "ext/extension_timing.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "feedback/sfx_manager.h"

namespace GameMechanic {

namespace {
constexpr float kStopShortOfTarget = 0.5f;
constexpr float kHitDelay = 0.2f;
using Anim = Keys::AnimatorKeywords;
}  // namespace

void TileSoldierAttackController::Awake() { _tileSoldierFacade = GetComponent<TileSoldierFacade>(); }

void TileSoldierAttackController::OnEnable() {
    _listenerIds = {
        Corvane::Core::GameEvents::NewTargetEnemySettedEvent.AddListener(
            [this](engine::Int2 i) { OnNewTargetEnemySetted(i); }),
        Corvane::Core::GameEvents::GameSuccessEvent.AddListener([this] { OnGameSuccess(); }),
        Corvane::Core::GameEvents::GameFailedEvent.AddListener([this] { OnGameFailed(); }),
    };
}

void TileSoldierAttackController::OnDisable() {
    if (_listenerIds.size() == 3) {
        Corvane::Core::GameEvents::NewTargetEnemySettedEvent.RemoveListener(_listenerIds[0]);
        Corvane::Core::GameEvents::GameSuccessEvent.RemoveListener(_listenerIds[1]);
        Corvane::Core::GameEvents::GameFailedEvent.RemoveListener(_listenerIds[2]);
    }
    _listenerIds.clear();
}

void TileSoldierAttackController::KillAttackTweens() {
    for (auto& t : _animationTweenList) Extension::ResetTween(this, t);
    _animationTweenList.clear();
}

void TileSoldierAttackController::Attack() {
    _isAttacking = true;
    auto* manager = EnemyManager::I();
    StandardEnemy* target = manager ? manager->GetCurrentTargetEnemy() : nullptr;
    // Every enemy has fallen: the soldier stays where it stands, in its victory pose.
    if (!target) return;
    // A soldier is never pulled two ways: the walk of its earlier attack ends here.
    KillAttackTweens();
    const int serial = ++_attackSerial;

    auto* facade = _tileSoldierFacade.get();
    if (auto* anim = facade ? facade->GetAnimationController() : nullptr) anim->PlayAnimation(Anim::WALK);

    const engine::Vec3 e = target->transform().position();
    const engine::Vec3 p = transform().position();
    const engine::Vec3 dest{e.x, p.y, e.z - kStopShortOfTarget};
    const float distance = engine::math::Distance(p, dest);
    const float duration = attackMoveSpeed > 0 ? distance / attackMoveSpeed : 0.0f;

    _animationTweenList.push_back(engine::tween::LookAt(transform(), {e.x, p.y, e.z}, duration));
    engine::Ref<TileSoldierAttackController> self(this);
    engine::Ref<StandardEnemy> targetRef(target);
    _animationTweenList.push_back(
        engine::tween::Move(transform(), dest, duration)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self, targetRef, serial] {
                auto* me = self.get();
                auto* enemy = targetRef.get();
                if (!me || !enemy) return;
                if (enemy->IsDead()) {
                    me->AttackNextTarget(serial);
                    return;
                }
                if (me->hitVFX)
                    engine::Instantiate(me->hitVFX.name, enemy->transform().position() + me->hitVFXOffset,
                                        engine::math::Identity());
                if (auto* f = me->_tileSoldierFacade.get())
                    if (auto* anim = f->GetAnimationController()) anim->PlayAnimation(Anim::ATTACK);
                engine::tween::DelayedCall(kHitDelay, [self, targetRef, serial] {
                    auto* attacker = self.get();
                    auto* struck = targetRef.get();
                    if (!attacker || !struck) return;
                    // An enemy that fell in the meantime (to a soldier striking in step with this one)
                    // is not struck again: its value is 0 or below and would heal the attacker.
                    if (struck->IsDead()) {
                        attacker->AttackNextTarget(serial);
                        return;
                    }
                    attacker->GiveDamage(struck);
                });
            }));
}

void TileSoldierAttackController::GiveDamage(IDamageable* iDamageable) {
    auto* facade = _tileSoldierFacade.get();
    auto* health = facade ? facade->GetHealthController() : nullptr;
    if (!iDamageable || !health) return;
    OnDamageExchange.Invoke(*this, *iDamageable);
    ::Managers::SFXManager::Play(Keys::SoundKeywords::HIT);
    const int d = iDamageable->GetHealth();
    engine::Ref<HealthController> healthRef(health);
    iDamageable->TakeDamage(health->health);
    // The enemy's fall may have run this soldier's next attack (or the win) inside the call above.
    if (auto* h = healthRef.get()) h->TakeDamage(d);
}

void TileSoldierAttackController::AttackNextTarget(int serial) {
    // The fall usually sent this soldier on already (a newer attack); otherwise it sets off now.
    if (serial != _attackSerial || _victory) return;
    Attack();
}

void TileSoldierAttackController::OnNewTargetEnemySetted(engine::Int2) {
    if (_victory)
        VictoryState();
    else if (_isAttacking)
        Attack();
}

void TileSoldierAttackController::OnGameSuccess() {
    _victory = true;
    VictoryState();
}

void TileSoldierAttackController::OnGameFailed() {
    auto* facade = _tileSoldierFacade.get();
    if (auto* anim = facade ? facade->GetAnimationController() : nullptr) anim->PlayAnimation(Anim::IDLE);
}

void TileSoldierAttackController::VictoryState() {
    KillAttackTweens();
    auto* facade = _tileSoldierFacade.get();
    if (auto* anim = facade ? facade->GetAnimationController() : nullptr) anim->PlayAnimation(Anim::VICTORY);
}

}  // namespace GameMechanic
