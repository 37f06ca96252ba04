// The game scene's three abilities. While enabled it carries out every GameEvents::ActivateAbiltyEvent,
// and only while the game is Playıng:
//   Retake          the soldier the bar placed last (and not part of a match) jumps back to its tile;
//   AddCollectTile  the merge controller's extra tile becomes the bar's last slot until the next level;
//   InstantAdd      a colour standing twice in the bar gets its third soldier straight from the board.
// Each ability unlocks at a level number, gives free uses per level, then costs gold. An ability that
// cannot act spends nothing. The controller also keeps the ability buttons' information objects current.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/multicast.h"
#include "abilities/ability_settings_so.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/subscription.h"

namespace engine {
class Container;
class Selectable;
}  // namespace engine
namespace Marlune::Managers {
class LevelManager;
}
namespace GameMechanic::Grid {
class GridTile;
class TileSoldier;
}  // namespace GameMechanic::Grid

namespace Marlune::MatchArea {

class MatchHolderPoint;
class MatchItem;
class MatchManager;

// What an ability button shows: locked (not clickable), a free use, a use for gold, or not enough gold
// (the advert information object; there is no advert provider, so it only says so).
enum class AbilityButtonState { Locked, Free, WithCoin, NotEnoughGold };

// The ability's name and what it does, in one line each, as the unlock panel introduces it.
const char* AbilityTitle(AbiltyState id);
const char* AbilityDescription(AbiltyState id);

// The parts of one ability button that the controller drives.
struct AbilityButtonView {
    engine::Ref<engine::SceneObject> lockedInfo;
    engine::Ref<engine::SceneObject> freeInfo;
    engine::Ref<engine::SceneObject> withCoinInfo;
    engine::Ref<engine::SceneObject> withAdInfo;
    engine::Ref<engine::Selectable> button;
};

// One press of an ability button and what came of it; `reason` says why nothing happened.
struct AbilityOutcome {
    AbiltyState id = AbiltyState::Retake;
    bool used = false;
    std::string reason;
};

class AbilityController : public engine::Behaviour {
  public:
    // Why a press did nothing.
    static constexpr const char* kNotPlaying = "not playing";
    static constexpr const char* kLocked = "locked";
    static constexpr const char* kNotEnoughGold = "not enough gold";
    static constexpr const char* kNothingToTakeBack = "nothing to take back";
    static constexpr const char* kTileOccupied = "tile occupied";
    static constexpr const char* kDeliveryOnItsWay = "delivery on its way";
    static constexpr const char* kAlreadyUsed = "already used";
    static constexpr const char* kNoExtraTile = "no extra tile";
    static constexpr const char* kNoColourTwice = "no colour twice in the bar";
    static constexpr const char* kThirdOnItsWay = "third on its way";
    static constexpr const char* kNoSoldierOnBoard = "no soldier of that colour on the board";

    std::shared_ptr<const AbilitySettingsSO> abilitySettings;  // none: the built-in prices
    engine::Ref<MatchManager> matchManager;                    // none: the scene's bar
    std::array<AbilityButtonView, kAbilityCount> buttons;      // by AbiltyState value; may stay empty

    // Raised after every press, used or not (the headless trace writes it down).
    Corvane::Core::Multicast<const AbilityOutcome&> OnAbilityResolved;
    // Raised when a level starts on the level number an ability unlocks at, the first time only (the
    // save store remembers it): the interface introduces the ability then.
    Corvane::Core::Multicast<AbiltyState> OnAbilityUnlocked;

    void Inject(engine::Container& container) override;
    void OnEnable() override;
    void OnDisable() override;
    // Keeps the buttons in step with the level number, the free uses and the gold.
    void Update() override;

    AbilityOutcome Activate(AbiltyState id);
    // One more free use of the ability on this level (the unlock panel's gift).
    void GrantFreeUse(AbiltyState id);
    // What the player is told when a press did nothing; empty when nothing needs saying.
    std::string RefusalText(const AbilityOutcome& outcome) const;

    // The continue of a level lost to a full bar: the extra slot for the AddCollectTile gold price (never
    // a free use), once per level and only while that slot is not in use; the level then goes on.
    bool CanContinue() const;
    bool Continue();

    AbilityButtonState GetButtonState(AbiltyState id) const;
    // Whether the button can be pressed: unlocked, and for the extra tile not used yet this level.
    bool IsClickable(AbiltyState id) const;
    int FreeUsesLeft(AbiltyState id) const;
    // The level number being played (1 for the first level).
    int LevelNumber() const;
    bool IsExtraCollectTileShown() const { return static_cast<bool>(_shownExtraSlot); }
    void RefreshButtons();
    // The prices and unlocking in use (the asset, or the built-in values without one).
    const AbilitySettingsSO& Settings() const;

  private:
    struct RetakePlan {
        MatchItem* item = nullptr;
        GameMechanic::Grid::GridTile* tile = nullptr;
    };
    struct InstantAddPlan {
        GameMechanic::Grid::GridTile* tile = nullptr;
    };

    MatchManager* Bar();
    MatchHolderPoint* ExtraCollectTile() const;

    std::string PlanRetake(RetakePlan& plan);
    std::string PlanAddCollectTile();
    std::string PlanInstantAdd(InstantAddPlan& plan);
    void DoRetake(const RetakePlan& plan);
    // Marks and highlights of the board's soldiers after a soldier was put back on it.
    static void RefreshPathMarks();
    void DoAddCollectTile();
    void DoInstantAdd(const InstantAddPlan& plan);

    // Spends a free use or the gold price; false (nothing spent) when neither is there.
    bool CanPay(AbiltyState id) const;
    void Pay(AbiltyState id);
    bool HasGold(float amount) const;

    // The button state and the free uses left with the settings and level number already looked up.
    AbilityButtonState ButtonState(AbiltyState id, const AbilitySettingsSO& settings, int levelNumber) const;
    int FreeUsesLeft(AbiltyState id, const AbilityPrice& price) const;
    bool Clickable(AbiltyState id, AbilityButtonState state) const;

    void OnLevelLoaded();
    void OnClickedSoldier(GameMechanic::Grid::TileSoldier* soldier);
    void Stamp(MatchItem& item);
    bool IsThirdOnItsWay(int colour);
    void RemoveExtraCollectTile();

    Marlune::Managers::LevelManager* _levelManager = nullptr;
    engine::Subscription _levelLoaded;
    engine::Subscription _activated;
    engine::Subscription _clicked;
    engine::Subscription _taken;
    std::array<int, kAbilityCount> _freeUsesSpent{};
    std::array<int, kAbilityCount> _freeUsesGiven{};
    bool _extraTileUsed = false;
    engine::Ref<MatchHolderPoint> _shownExtraSlot;
    bool _holderShifted = false;
    // Soldiers sent off the board by a tap that have not reached the bar yet, and the count that orders
    // every soldier the bar takes (MatchItem::uniqueIndex), so the one it placed last can be taken back:
    // a soldier with a long walk tapped before one with a short walk is placed after it.
    std::vector<engine::Ref<GameMechanic::Grid::TileSoldier>> _walking;
    int _sendCount = 0;
    // What the buttons' information objects were last told to show (each button's state, then its four
    // objects), and the count of structure changes right after it (0: tell them again).
    std::array<AbilityButtonState, kAbilityCount> _shownStates{};
    std::array<engine::ObjectRegistry::Id, 4 * kAbilityCount> _shownObjects{};
    uint64_t _shownStructure = 0;
};

}  // namespace Marlune::MatchArea
