// Entry point of the match bar: the board hands every soldier that has walked off the board to
// ProcessSelectedItem. Also a plain service of the injection container (its hooks do nothing).
#pragma once

#include "core/multicast.h"
#include "core/singleton.h"
#include "platform/di/hooks.h"
#include "platform/ref.h"

namespace engine {
class Container;
}

namespace Marlune::MatchArea {

class MatchItem;
class MatchManager;

class MatchGameManager : public Corvane::Core::Singleton<MatchGameManager>,
                         public engine::IInitializable,
                         public engine::ITickable,
                         public engine::IDisposable {
  public:
    static constexpr std::string_view kTypeName = "Marlune.MatchArea.MatchGameManager";

    engine::Ref<MatchManager> matchManager;  // authored

    void Initialize() override {}
    void Tick() override {}
    void Dispose() override {}

    // Stops the item's walk tweens, restores its colours, then places it and reorders the bar.
    void ProcessSelectedItem(MatchItem* matchItem, bool isAutoMatch);

    // Told of every item the bar is about to take, in the order the bar takes them (the take-back
    // ability numbers them by it). A listener must leave the item and the bar as they are.
    static inline constinit Corvane::Core::Multicast<MatchItem&> OnItemTaken;

    // Binds this manager as a plain service of `container`, so its hooks run with the container's; the
    // binding goes away with the manager (the game scene is rebuilt on every retry).
    void BindAsService(engine::Container& container);
    void OnDestroy() override;

  private:
    engine::Container* _boundContainer = nullptr;
};

}  // namespace Marlune::MatchArea
