#include "matchbar/match_game_manager.h"

#include "matchbar/match_item.h"
#include "matchbar/match_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "feedback/sfx_manager.h"
#include "core/keys.h"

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
    OnItemTaken.Invoke(*matchItem);
    ::Managers::SFXManager::Play(Keys::SoundKeywords::LAND);
    manager->HoldItem(matchItem);
}

void MatchGameManager::BindAsService(engine::Container& container) {
    container.BindService<MatchGameManager>(this);
    _boundContainer = &container;
}

void MatchGameManager::OnDestroy() {
    // Only our own binding is removed (a newer manager may have bound itself since), and only while the
    // container is still the runtime's: at shutdown it may already be gone.
    const bool containerLive =
        engine::Runtime::HasCurrent() && engine::Runtime::Current().container() == _boundContainer;
    if (_boundContainer && containerLive && _boundContainer->TryResolve<MatchGameManager>() == this)
        _boundContainer->Unbind<MatchGameManager>();
    _boundContainer = nullptr;
}

}  // namespace Marlune::MatchArea
