/*
 * Keeps a soldier's health and the value it shows in step, and handles its fall. The fall is
 * reported to EnoughSoldierChecker first, then announced as an event, and the object is destroyed
 * last.
 */
#include "battle/health_controller.h"

#include "battle/enough_soldier_checker.h"
#include "battle/wrapping_int.h"
#include "board/tile_soldier.h"
#include "core/game_events.h"
#include "platform/runtime.h"
#include "feedback/sfx_manager.h"
#include "core/keys.h"

namespace GameMechanic {

void HealthController::Awake() { _tileSoldier = GetComponent<Grid::TileSoldier>(); }

void HealthController::InitHealth() {
    // Without a TileSoldier the authored health stays.
    if (auto* soldier = _tileSoldier.get()) health = soldier->GetVal();
}

void HealthController::TakeDamage(int damage) {
    if (_fallen) return;
    health = WrappingSub(health, damage);
    if (auto* soldier = _tileSoldier.get()) soldier->SetValue(health);
    if (health > 0) return;
    // Set before the calls below, so a hit that arrives during them returns at once and the death
    // is counted once.
    _fallen = true;
    ::Managers::SFXManager::Play(Keys::SoundKeywords::SOLDIER_FALL);
    if (auto* checker = EnoughSoldierChecker::I()) checker->OnAttackerDeath();
    Corvane::Core::GameEvents::CheckLevelFailedEvent.Invoke();
    engine::Destroy(&gameObject());
}

}  // namespace GameMechanic
