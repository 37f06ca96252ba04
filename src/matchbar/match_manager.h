// The match bar: the authored slots plus one extra slot. Places arriving soldiers, keeps each colour in
// one run, detects three of a colour in position, hands the group to the merge and declares the level
// lost when every slot is full without a match.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/multicast.h"
#include "matchbar/animations_config_so.h"
#include "matchbar/i_match_manager.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/ref.h"

namespace Marlune::MatchArea {

class MatchHolderPoint;

class MatchManager : public MatchManagerBase {
  public:
    // Authored on the scene.
    std::vector<engine::Ref<MatchHolderPoint>> matchHolderPoints;  // slot order
    engine::Ref<engine::SceneObject> extraItemHolder;
    engine::PrefabRef matchParticle;  // may be empty: no effect
    engine::Vec3 holderPointDiff{0.0f, 0.03f, 0.02f};
    engine::PrefabRef starHitParticle;
    std::shared_ptr<const AnimationsConfigSO> animationsConfig;  // none: the asset's defaults
    engine::Vec3 flyToPos{0.0f};
    engine::Ref<MatchItem> autoMatchExtraItem;
    // Arrivals of a full bar while the extra slot is taken, in arrival order; each regrouping places
    // them after the extra item.
    std::vector<engine::Ref<MatchItem>> waitingForExtraSlot;
    engine::Vec3 idleRotationCurrent{0.0f};

    // Told each time match detection runs, before it looks at the slots. For observers that report a
    // run (the headless tools); a listener must leave the bar as it is.
    static inline constinit Corvane::Core::Multicast<MatchManager&> OnMatchDetection;

    void Initialize() override {}
    void Dispose() override {}
    bool AreMatchPointsReady() override { return true; }
    bool CheckItemSelection(MatchItem*) override { return true; }
    void HoldItem(MatchItem* item) override;
    bool HasMatchingItems(std::optional<int> itemPrefabIndex) override;
    void OrderShiftItems() override;
    MatchItem* RemoveGetItemByUniqueIndex(int uniquIndex) override;
    std::optional<std::vector<MatchItem*>> GetItems() override;
    MatchItem* RemoveGetLastItem();

    const AnimationsConfigSO& Config() const;

  private:
    void AddShelfItem(MatchItem* item, std::function<void()> onCompleteAction);
    void AddItemToExtraSlot(MatchItem* item);
    void WaitForExtraSlot(MatchItem* item);
    void CheckBarStatus();
    void DestroyMatched();
    void ClearExtraItem(bool destroyItem);
    void FlyToScore(std::vector<MatchItem*> flyList, bool clearExtraSlotOnComplete,
                    std::function<void()> shiftOnComplete);
    void PlayMatchParticle(engine::Vec3 location);
    void PlayStarHitParticle();
    bool AreHoldersFull() const;
    MatchHolderPoint* Slot(size_t i) const;
};

}  // namespace Marlune::MatchArea
