// The merge of a matched group: picks the order of their arithmetic that gives the largest value
// (first maximum in permutation order), merges them one into the next with 0.3 s jumps, gives the
// survivor its model and health and sends it to attack. Also places the level before the camera.
#pragma once

#include <vector>

#include "board/board_fwd.h"
#include "core/multicast.h"
#include "core/singleton.h"
#include "platform/ref.h"
#include "platform/subscription.h"

namespace engine {
class Container;
}
namespace Marlune::Managers {
class LevelManager;
}

namespace GameMechanic {

class TileSoldierFacade;

class MatchProcessController : public Corvane::Core::Singleton<MatchProcessController> {
  public:
    static constexpr std::string_view kTypeName = "_02_Dev.Scripts.GameMechanic.Match.MatchProcessController";

    engine::Ref<engine::Transform> targetCam;  // authored
    engine::Ref<engine::SceneObject> extraTileParent;
    engine::Ref<Grid::GridManager> gridManager;

    void Inject(engine::Container& container) override;
    void OnEnable() override;
    void OnDisable() override;

    // Told every order FindMaxResult chose, with its value, before the merge starts. For observers
    // that report a run (the headless tools); a listener must leave the game as it is.
    static inline constinit Corvane::Core::Multicast<const std::vector<Grid::TileSoldier*>&, int>
        OnMaxResultFound;

    void InitializePosition();
    // Where InitializePosition puts the level for a camera standing at `camera`.
    static engine::Vec3 LevelPlacement(engine::Vec3 camera);
    // Lowers the colour counts of the group, then returns the best order.
    std::vector<Grid::TileSoldier*> FindMaxResult(std::vector<Grid::TileSoldier*> tileSoldiers);
    // The value of one order: the first soldier's bare value, then each following soldier's Operate.
    static int EvaluateOrder(const std::vector<Grid::TileSoldier*>& order);
    void MergeSoldiers(std::vector<Grid::TileSoldier*> tileSoldiers, int currentSoldierIndex);
    TileSoldierFacade* LastSoldier() const { return _lastSoldier.get(); }

  private:
    using Chain = std::vector<engine::Ref<Grid::TileSoldier>>;
    void MergeChain(Chain tileSoldiers, int currentSoldierIndex);
    void MergeAnimations(Chain tileSoldiers, int currentSoldierIndex);
    void OnMergeCompleted();
    void OnLevelLoaded();

    Marlune::Managers::LevelManager* _levelManager = nullptr;
    engine::Ref<TileSoldierFacade> _lastSoldier;
    engine::Subscription _levelLoaded;
};

}  // namespace GameMechanic
