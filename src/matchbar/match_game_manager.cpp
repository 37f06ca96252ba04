#include "matchbar/match_game_manager.h"

#include "matchbar/match_item.h"
#include "matchbar/match_manager.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace Marlune::MatchArea {

void MatchGameManager::ProcessSelectedItem(MatchItem* matchItem, bool isAutoMatch) {
    if (!matchItem) return;
    if (!matchManager) matchManager = engine::FindObjectOfType<MatchManager>();
    auto* manager = matchManager.get();
    if (!manager) {
        engine::Log::Warning("MatchGameManager: no match bar in the scene; the soldier stays where it is");
        return;
    }
    if (!manager->AreMatchPointsReady() || !manager->CheckItemSelection(matchItem)) return;
    engine::tween::KillAll(matchItem->transform());
    matchItem->SetColorToOrigs();
    matchItem->isAutoMatched = isAutoMatch;
    manager->HoldItem(matchItem);
}

}  // namespace Marlune::MatchArea
