// The onboarding controller (OnboradingController, spelled so in the code): the tutorial hand.
// After a level is spawned it lists the board's soldiers in a scripted order and hovers
// over the first; each soldier sent away moves it on to the next, and it hides when the list is used up.
// The list and the scripted position continue across levels for as long as the component lives.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace GameMechanic::Grid {

class TileSoldier;

class OnboradingController : public engine::Behaviour {
  public:
    static constexpr float kShowDelay = 0.2f;

    engine::Ref<engine::Transform> handTransform;  // authored
    engine::Vec3 handOffset{0.1f, 1.5f, -0.4f};

    void OnEnable() override;
    void OnDisable() override;

    const std::vector<engine::Ref<TileSoldier>>& sortedList() const { return _sortedList; }
    int sortValue() const { return _sortValue; }

  private:
    void OnAfterAllLevelSpawned();
    void OnClickedSoldier(TileSoldier* tileSoldier);
    void ResortList(const std::vector<TileSoldier*>& tileSoldiers);
    void ShowHand(bool shown);
    void PointAtFirst();

    std::vector<engine::Ref<TileSoldier>> _sortedList;
    int _sortValue = 2;
    int _spawnedListener = 0;
    int _clickedListener = 0;
};

}  // namespace GameMechanic::Grid
