// GameEvents: the game's thirteen broadcast channels, so that parts of the game that must not know each
// other can talk. They exist from the start, empty, and are never cleared: every listener subscribes
// while its component is enabled and removes itself when it is disabled. Main thread only.
#pragma once

#include "core/abilty_state.h"
#include "core/game_event.h"
#include "platform/math.h"

namespace CurrencySystem {
class CurrencySO;
}
namespace GameMechanic::Grid {
class TileSoldier;
}

namespace Corvane::Core {

class GameStartedEvent : public GameEvent<> {};
class GameSuccessEvent : public GameEvent<> {};
class GameFailedEvent : public GameEvent<> {};
class GameFinishEvent : public GameEvent<> {};
class AfterLevelLoadedEvent : public GameEvent<> {};
class GamePauseEvent : public GameEvent<> {};
class CheckLevelCompleteEvent : public GameEvent<> {};
class CheckLevelFailedEvent : public GameEvent<> {};
class ActivateAbiltyEvent : public GameEvent<AbiltyButtonControllerTypes::AbiltyState> {};
// The x and y index of the new target in the enemy grid.
class NewTargetEnemySettedEvent : public GameEvent<engine::Int2> {};
// The currency asset and an amount.
class CurrencyChangedEvent : public GameEvent<const CurrencySystem::CurrencySO*, float> {};
class AfterAllLevelSpawned : public GameEvent<> {};
// The soldier that walks.
class ClickedSoldierEvent : public GameEvent<GameMechanic::Grid::TileSoldier*> {};

struct GameEvents {
    static inline constinit Core::GameStartedEvent GameStartedEvent;
    static inline constinit Core::GameSuccessEvent GameSuccessEvent;
    static inline constinit Core::GameFailedEvent GameFailedEvent;
    static inline constinit Core::GameFinishEvent GameFinishEvent;
    static inline constinit Core::AfterLevelLoadedEvent AfterLevelLoadedEvent;
    static inline constinit Core::GamePauseEvent GamePauseEvent;
    static inline constinit Core::CheckLevelCompleteEvent CheckLevelCompleteEvent;
    static inline constinit Core::CheckLevelFailedEvent CheckLevelFailedEvent;
    static inline constinit Core::ActivateAbiltyEvent ActivateAbiltyEvent;
    static inline constinit Core::NewTargetEnemySettedEvent NewTargetEnemySettedEvent;
    static inline constinit Core::CurrencyChangedEvent CurrencyChangedEvent;
    static inline constinit Core::AfterAllLevelSpawned AfterAllLevelSpawned;
    static inline constinit Core::ClickedSoldierEvent ClickedSoldierEvent;
};

}  // namespace Corvane::Core
