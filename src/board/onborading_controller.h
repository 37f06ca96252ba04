// The onboarding controller (OnboradingController, spelled so in the code): the tutorial hand.
// After a level is spawned it lists the board's soldiers in a scripted order and hovers
// over the first; each soldier sent away moves it on to the next, and it hides when the list is used up.
// The list and the scripted position continue across levels for as long as the component lives. While
// shown, the hand presses down on its soldier over and over, and a line of text goes with it.
#pragma once

#include <vector>

#include "core/multicast.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace GameMechanic::Grid {

class TileSoldier;

class OnboradingController : public engine::Behaviour {
  public:
    static constexpr float kShowDelay = 0.2f;
    static constexpr const char* kHint = "Tap a soldier with a free path";
    static constexpr float kPressDepth = 0.35f;  // world units the hand dips
    static constexpr float kPressTime = 0.4f;    // seconds down (and as many up)

    // Raised when the hand comes up (true) or goes (false); the interface shows the hint line then.
    static inline Corvane::Core::Multicast<bool> OnHandShown;

    engine::Ref<engine::Transform> handTransform;   // authored
    engine::Ref<engine::Transform> pressTransform;  // the part that presses: a child of the hand
    engine::Vec3 handOffset{0.1f, 1.5f, -0.4f};

    void OnEnable() override;
    void OnDisable() override;

    const std::vector<engine::Ref<TileSoldier>>& sortedList() const { return _sortedList; }
    int sortValue() const { return _sortValue; }
    bool handShown() const { return _handShown; }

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
    bool _handShown = false;
    bool _pressRestTaken = false;
    engine::Vec3 _pressRest{0.0f};
};

}  // namespace GameMechanic::Grid
