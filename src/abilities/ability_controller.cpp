// The abilities: their plans (what an ability would do now, or why it cannot), their payment and their
// effect on the bar and the board, and the ability buttons' states.
#include "abilities/ability_controller.h"

#include <algorithm>
#include <cstring>

#include "battle/animation_controller.h"
#include "battle/match_process_controller.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_soldier.h"
#include "core/game_events.h"
#include "core/keys.h"
#include "core/save_manager.h"
#include "economy/currency_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "matchbar/match_game_manager.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_item.h"
#include "matchbar/match_manager.h"
#include "platform/di/container.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/ui_widgets.h"
#include "feedback/sfx_manager.h"

namespace Marlune::MatchArea {

namespace {

using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;
using GameMechanic::Grid::TileSoldier;

// Casts to size_t so that an ability can subscript the per-level arrays of free uses given and
// spent.
size_t Index(AbiltyState id) { return static_cast<size_t>(AbilityIndex(id)); }

// Compares prefabItemIndex, so an item taken from the same list counts itself: a result of 2 means
// a pair, 3 or more a match.
int CountInBar(const std::vector<MatchItem*>& items, int colour) {
    return static_cast<int>(std::count_if(items.begin(), items.end(),
                                          [colour](MatchItem* i) { return i->prefabItemIndex == colour; }));
}

// The tile a soldier last stood on: it stays under that tile's anchor while it walks and while it is in
// the bar.
GridTile* HomeTile(const MatchItem& item) { return item.GetComponentInParent<GridTile>(); }

// A reference that is unset or whose object is gone is passed over, so a button may lack some of
// its info objects.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->SetActive(shown);
}

// A missing object counts as showing the right thing; otherwise a button without one of its four
// infos would make RefreshButtons tell everything again on each call.
bool Shows(const engine::Ref<engine::SceneObject>& object, bool shown) {
    auto* o = object.get();
    return !o || o->activeSelf() == shown;
}

}  // namespace

// Falls back to one default-constructed settings object when no asset is assigned, so callers use
// the result without a null check.
const AbilitySettingsSO& AbilityController::Settings() const {
    static const AbilitySettingsSO kBuiltIn;
    return abilitySettings ? *abilitySettings : kBuiltIn;
}

// Searches the scene on first need and keeps what it finds. The result can still be null, which
// the planning methods test before they promise anything to the methods that act.
MatchManager* AbilityController::Bar() {
    if (!matchManager) matchManager = engine::FindObjectOfType<MatchManager>();
    return matchManager.get();
}

// Null when there is no match process controller, no parent or no slot under it. The lookup has to
// work while the slot is still hidden, since DoAddCollectTile switches the parent and the slot on
// only after finding it here.
MatchHolderPoint* AbilityController::ExtraCollectTile() const {
    auto* merge = GameMechanic::MatchProcessController::I();
    auto* parent = merge ? merge->extraTileParent.get() : nullptr;
    return parent ? parent->GetComponentInChildren<MatchHolderPoint>(true) : nullptr;
}

// Without a level manager the controller still runs: LevelNumber then answers 1 and OnEnable
// leaves out the level-loaded subscription, so the per-level counters are not reset.
void AbilityController::Inject(engine::Container& container) {
    _levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
}

// The subscriptions live in members and capture this, so OnDisable has to drop them before the
// controller can be left disabled or go away.
void AbilityController::OnEnable() {
    using Corvane::Core::GameEvents;
    _activated =
        engine::Subscription(GameEvents::ActivateAbiltyEvent, [this](AbiltyState id) { Activate(id); });
    _clicked = engine::Subscription(GameEvents::ClickedSoldierEvent,
                                    [this](TileSoldier* soldier) { OnClickedSoldier(soldier); });
    // Each soldier the bar takes gets the next send number; PlanRetake later reads the highest
    // number as the soldier placed last.
    _taken = engine::Subscription(MatchGameManager::OnItemTaken, [this](MatchItem& item) { Stamp(item); });
    if (_levelManager)
        _levelLoaded = engine::Subscription(_levelManager->OnLevelLoaded, [this] { OnLevelLoaded(); });
    RefreshButtons();
}

void AbilityController::OnDisable() {
    _activated.Reset();
    _clicked.Reset();
    _taken.Reset();
    _levelLoaded.Reset();
}

// Gold and level are read afresh here instead of being tracked through events; RefreshButtons
// skips the object switching when nothing has changed, which keeps this affordable on every
// update.
void AbilityController::Update() { RefreshButtons(); }

// ---- Presses ----

AbilityOutcome AbilityController::Activate(AbiltyState id) {
    // Works in three steps: plan, pay, do. The plan changes nothing on the board and leaves a
    // reason when the ability cannot run, so a refused press costs neither a free use nor gold.
    AbilityOutcome outcome;
    outcome.id = id;
    auto* game = ::Managers::GameManager::I();
    RetakePlan retake;
    InstantAddPlan instant;
    if (!game || game->State != ::Managers::GameState::Playıng) {
        outcome.reason = kNotPlaying;
    } else if (LevelNumber() < Settings().Of(id).unlockLevel) {
        // Levels are counted from 1 here: with unlockLevel 5 the ability is refused on levels 1 to
        // 4 and usable from level 5 on.
        outcome.reason = kLocked;
    } else {
        switch (id) {
            case AbiltyState::Retake:
                outcome.reason = PlanRetake(retake);
                break;
            case AbiltyState::AddCollectTile:
                outcome.reason = PlanAddCollectTile();
                break;
            case AbiltyState::InstantAdd:
                outcome.reason = PlanInstantAdd(instant);
                break;
        }
        // Payment is checked after the plan, so a press that fails on both counts names the
        // obstacle on the board or in the bar, not the lack of gold.
        if (outcome.reason.empty() && !CanPay(id)) outcome.reason = kNotEnoughGold;
    }
    if (outcome.reason.empty()) {
        // From here on the ability must go through: the Do methods rely on the pointers the plan
        // has just checked and do not test them again.
        Pay(id);
        switch (id) {
            case AbiltyState::Retake:
                DoRetake(retake);
                break;
            case AbiltyState::AddCollectTile:
                DoAddCollectTile();
                break;
            case AbiltyState::InstantAdd:
                DoInstantAdd(instant);
                break;
        }
        outcome.used = true;
    }
    ::Managers::SFXManager::Play(outcome.used ? Keys::SoundKeywords::ABILITY : Keys::SoundKeywords::ABILITY_REFUSED);
    // The buttons are brought up to date before the outcome is announced, so a listener that reads
    // them sees the state after the press. The event is raised for refusals too.
    RefreshButtons();
    OnAbilityResolved.Invoke(outcome);
    return outcome;
}

// ---- The continue of a full bar ----

bool AbilityController::CanContinue() const {
    // Offered only for a level lost because the bar was full. The other conditions mirror what
    // Continue will use: an unused extra slot, a bar to put it in and the gold to pay for it.
    auto* game = ::Managers::GameManager::I();
    if (!game || game->State != ::Managers::GameState::Finished ||
        game->lossReason() != ::Managers::LossReason::BarFull)
        return false;
    if (_extraTileUsed || _shownExtraSlot || !ExtraCollectTile()) return false;
    // Bar() stores what it finds and so cannot be called from a const method; this asks the same
    // question without keeping the answer.
    if (!matchManager && !engine::FindObjectOfType<MatchManager>()) return false;
    // Free uses do not count here: a continue is paid in gold even when a free extra slot is left.
    return HasGold(static_cast<float>(Settings().Of(AbiltyState::AddCollectTile).goldPrice));
}

// Shares the extra slot with the AddCollectTile ability: DoAddCollectTile marks it used, so one
// level gives either the ability or the continue, not both.
bool AbilityController::Continue() {
    if (!CanContinue()) return false;
    auto* wallets = CurrencySystem::CurrencyManager::I();
    // Neither the wallets nor the gold currency needs a null check, because CanContinue has passed
    // HasGold, which is false when either is missing.
    const auto* gold =
        wallets->GetCurrencySO(CurrencySystem::CurrencyType::Soft, CurrencySystem::SoftCurrencyType::Gold,
                               CurrencySystem::HardCurrencyType::Null);
    wallets->DecreaseAmount(gold, static_cast<float>(Settings().Of(AbiltyState::AddCollectTile).goldPrice));
    ::Managers::GameManager::I()->ContinueLevel();
    DoAddCollectTile();
    ::Managers::SFXManager::Play(Keys::SoundKeywords::ABILITY);
    RefreshButtons();
    return true;
}

// ---- Payment ----

int AbilityController::FreeUsesLeft(AbiltyState id) const { return FreeUsesLeft(id, Settings().Of(id)); }

// Allowance plus grants minus uses, floored at 0. With 1 free use per level, 1 granted and 1
// spent, 1 + 1 - 1 leaves 1; after the next use it is 0 and gold is asked for.
int AbilityController::FreeUsesLeft(AbiltyState id, const AbilityPrice& price) const {
    return std::max(0, price.freeUsesPerLevel + _freeUsesGiven[Index(id)] - _freeUsesSpent[Index(id)]);
}

// The grant lasts for the current level: OnLevelLoaded clears it together with the uses spent.
void AbilityController::GrantFreeUse(AbiltyState id) {
    ++_freeUsesGiven[Index(id)];
    RefreshButtons();
}

const char* AbilityTitle(AbiltyState id) {
    switch (id) {
        case AbiltyState::Retake:
            return "Retake";
        case AbiltyState::AddCollectTile:
            return "Extra Slot";
        case AbiltyState::InstantAdd:
            return "Instant Add";
    }
    return "";
}

const char* AbilityDescription(AbiltyState id) {
    switch (id) {
        case AbiltyState::Retake:
            return "Sends the last soldier in the bar back to its tile";
        case AbiltyState::AddCollectTile:
            return "Gives the bar one more slot for this level";
        case AbiltyState::InstantAdd:
            return "Brings the third soldier of a colour standing twice in the bar";
    }
    return "";
}

// Turns the reason codes set by Activate into text for the player. An empty result means there is
// nothing to show, either because the ability was used or because the reason has no text; a new
// reason code needs a line here.
std::string AbilityController::RefusalText(const AbilityOutcome& outcome) const {
    if (outcome.used) return {};
    const std::string& r = outcome.reason;
    if (r == kNoColourTwice) return "Needs two of a colour in the bar";
    if (r == kNothingToTakeBack) return "Nothing to take back";
    if (r == kNotEnoughGold) return "Not enough gold";
    if (r == kLocked) return "Unlocks at level " + std::to_string(Settings().Of(outcome.id).unlockLevel);
    if (r == kTileOccupied) return "Its tile is taken";
    if (r == kDeliveryOnItsWay) return "Its tile is being refilled";
    if (r == kAlreadyUsed) return "Already used on this level";
    if (r == kNoExtraTile) return "No room for another slot";
    if (r == kThirdOnItsWay) return "The third is on its way";
    if (r == kNoSoldierOnBoard) return "No soldier of that colour left";
    return {};  // not playing: nothing to explain
}

// A missing currency manager or gold currency reads as not having the amount, so paid abilities
// are refused instead of failing.
bool AbilityController::HasGold(float amount) const {
    auto* wallets = CurrencySystem::CurrencyManager::I();
    const auto* gold = wallets ? wallets->GetCurrencySO(CurrencySystem::CurrencyType::Soft,
                                                        CurrencySystem::SoftCurrencyType::Gold,
                                                        CurrencySystem::HardCurrencyType::Null)
                               : nullptr;
    return gold && wallets->HasAmount(gold, amount);
}

bool AbilityController::CanPay(AbiltyState id) const {
    return FreeUsesLeft(id) > 0 || HasGold(static_cast<float>(Settings().Of(id).goldPrice));
}

// Uses up free uses before gold. Call it only after CanPay has agreed: the gold branch uses the
// wallets and the currency without testing them.
void AbilityController::Pay(AbiltyState id) {
    if (FreeUsesLeft(id) > 0) {
        ++_freeUsesSpent[Index(id)];
        return;
    }
    auto* wallets = CurrencySystem::CurrencyManager::I();
    const auto* gold =
        wallets->GetCurrencySO(CurrencySystem::CurrencyType::Soft, CurrencySystem::SoftCurrencyType::Gold,
                               CurrencySystem::HardCurrencyType::Null);
    wallets->DecreaseAmount(gold, static_cast<float>(Settings().Of(id).goldPrice));
}

// ---- Retake ----

std::string AbilityController::PlanRetake(RetakePlan& plan) {
    // Looks without changing anything: finds the soldier and the tile it came from, and fills the
    // plan only when the tile can take it back. A null bar and an empty bar give the same reason.
    MatchManager* bar = Bar();
    if (!bar) return kNothingToTakeBack;
    const std::vector<MatchItem*> items = bar->GetItems().value_or(std::vector<MatchItem*>{});
    // The soldier placed last; a colour standing three times is a match on its way and stays. Soldiers
    // nobody numbered rank first from the right, as the bar's own last-item service takes them.
    MatchItem* last = nullptr;
    for (MatchItem* item : items) {
        // Items without a TileSoldier are passed over as well, since DoRetake needs that component
        // to walk the soldier home.
        if (CountInBar(items, item->prefabItemIndex) >= 3 || !item->GetComponent<TileSoldier>()) continue;
        // The >= lets a later item win a tie: numbers 0, 0, 0 give the rightmost item, while 4, 7,
        // 5 give the one numbered 7.
        if (!last || item->uniqueIndex >= last->uniqueIndex) last = item;
    }
    if (!last) return kNothingToTakeBack;
    GridTile* tile = HomeTile(*last);
    if (!tile) return kNothingToTakeBack;
    // Another soldier has taken the tile since this one left, and a tile holds one tileItem at a
    // time.
    if (tile->tileItem) return kTileOccupied;
    // An empty tile that is not walkable waits for a spawner's soldier (the tap that vacated it made it so).
    if (!tile->isWalkable) return kDeliveryOnItsWay;
    plan.item = last;
    plan.tile = tile;
    return {};
}

// Takes the soldier out of the bar, clears what the bar left on it, then sends it through the air
// to its tile. The tile gets its item only on landing, so it is reserved in the meantime.
void AbilityController::DoRetake(const RetakePlan& plan) {
    MatchManager* bar = Bar();
    MatchItem* item = bar->RemoveGetItemByUniqueIndex(plan.item->uniqueIndex);
    if (item != plan.item) {  // two soldiers with one number: put the other back where the bar wants it
        if (item) bar->HoldItem(item);
        // The lookup by number missed the planned soldier, so it is found by identity instead and
        // its slot emptied; otherwise the bar would go on holding a soldier that is back on the
        // board.
        for (auto& slot : bar->matchHolderPoints)
            if (slot && slot->GetItem() == plan.item) slot->RemoveGetItem();
        item = plan.item;
    }
    // In the air the soldier is neither held nor standing on its tile, which is just what
    // IsThirdOnItsWay counts. Left in the list, it would block InstantAdd for its colour. Dead
    // references go at the same time.
    std::erase_if(_walking,
                  [item](const auto& s) { return !s || s.get() == item->GetComponent<TileSoldier>(); });
    // Movement still running from the bar has to stop before the jump starts, or both would write
    // the soldier's position.
    item->KillShelfTween();
    engine::tween::KillAll(item->transform());
    // This soldier may enter the bar again; nothing else about the bar's items changes.
    item->isHoldProgressStarted = false;
    item->isHeld = false;
    item->isInHoldingPosition = false;
    // Runs once the soldier is out of its slot, so that the bar orders only the items that stay.
    bar->OrderShiftItems();

    auto* soldier = item->GetComponent<TileSoldier>();
    soldier->ResetWalk();
    soldier->ItemId = item->prefabItemIndex;
    GridTile* tile = plan.tile;
    // Held for the soldier in the air: no path runs through it and no tap finds it empty.
    tile->isWalkable = false;
    // Done at once, not just on landing: soldiers whose way out ran through this tile must stop
    // being tappable while it is reserved.
    RefreshPathMarks();
    engine::Transform* anchor = tile->itemSpawnPoint ? tile->itemSpawnPoint.get() : &tile->transform();
    // ItemOffset is relative to the anchor, so it is turned into a world point here.
    const engine::Vec3 landing = anchor->TransformPoint(soldier->ItemOffset);
    // The callback runs after the jump, when the soldier or the tile may be gone; checked
    // references are captured instead of raw pointers.
    engine::Ref<TileSoldier> soldierRef(soldier);
    engine::Ref<GridTile> tileRef(tile);
    engine::tween::Jump(soldier->transform(), landing, Settings().retakeJumpPower, 1,
                        Settings().retakeJumpDuration)
        .OnComplete([soldierRef, tileRef] {
            TileSoldier* s = soldierRef.get();
            GridTile* t = tileRef.get();
            if (!s || !t) return;
            t->SetItem(s);
            RefreshPathMarks();
        });
}

void AbilityController::RefreshPathMarks() {
    GridManager* grid = GridManager::I();
    if (!grid) return;
    // The board's own check only ever adds paths, as taps only ever free tiles; a soldier put back can
    // take one away, so every marked soldier is asked again.
    grid->CheckAllTilesForValidPath();
    for (int y = 0; y < grid->height(); ++y)
        for (int x = 0; x < grid->width(); ++x) {
            GridTile* tile = grid->GetGridTile(x, y);
            auto* item = tile && tile->tileItem ? tile->tileItem.get() : nullptr;
            // Empty tiles, tiles without a colour and soldiers that still reach an exit are left
            // alone; what remains is a soldier whose path is cut off, and its marks are taken
            // back.
            if (!item || tile->ItemMaterialID < 0 || grid->CalculateClosestExitGridTile(x, y)) continue;
            tile->hasValidPath = false;
            item->SetInteractable(false);
            item->SetInteractablePos(false);
        }
}

// ---- AddCollectTile ----

std::string AbilityController::PlanAddCollectTile() {
    // Either sign is enough to refuse: the flag covers this level, the reference covers a slot
    // that is still in the bar.
    if (_extraTileUsed || _shownExtraSlot) return kAlreadyUsed;
    if (!ExtraCollectTile() || !Bar()) return kNoExtraTile;
    return {};
}

// Expects that PlanAddCollectTile or CanContinue has just passed, so the bar, the slot and the
// match process controller are used without a check. RemoveExtraCollectTile undoes each change
// when the next level loads.
void AbilityController::DoAddCollectTile() {
    MatchManager* bar = Bar();
    MatchHolderPoint* slot = ExtraCollectTile();
    _extraTileUsed = true;
    _shownExtraSlot = slot;
    if (auto* parent = GameMechanic::MatchProcessController::I()->extraTileParent.get())
        parent->SetActive(true);
    slot->gameObject().SetActive(true);
    bar->matchHolderPoints.emplace_back(slot);
    // The overflow holder moves aside for the new slot. The flag records it, so that the shift is
    // taken back once and only if it was made.
    if (auto* holder = bar->extraItemHolder.get()) {
        holder->transform().setPosition(holder->transform().position() + Settings().extraItemHolderShift);
        _holderShifted = true;
    }
    // A soldier waiting in the overflow holder takes the new slot at once.
    if (bar->autoMatchExtraItem) bar->OrderShiftItems();
}

// Also runs on levels where no slot was added: with a null slot nothing is erased and without the
// flag the holder stays where it is.
void AbilityController::RemoveExtraCollectTile() {
    MatchHolderPoint* slot = _shownExtraSlot.get();
    // No search is needed: adding a slot goes through Bar(), which stores the bar, so an empty
    // reference here means there is no bar to restore.
    MatchManager* bar = matchManager.get();
    if (bar) {
        // The test on slot matters: without it a null slot would match the empty references in the
        // list and erase them too.
        std::erase_if(bar->matchHolderPoints, [slot](const auto& ref) { return slot && ref.get() == slot; });
        if (_holderShifted)
            if (auto* holder = bar->extraItemHolder.get())
                holder->transform().setPosition(holder->transform().position() -
                                                Settings().extraItemHolderShift);
    }
    // Its soldier belonged to the board that the new level replaces.
    if (slot) slot->RemoveItem(false);
    _holderShifted = false;
    _shownExtraSlot.reset();
}

// ---- InstantAdd ----

bool AbilityController::IsThirdOnItsWay(int colour) {
    // Drops soldiers that are gone or already held by the bar. The loop below depends on this:
    // each reference left has a live soldier with a MatchItem.
    std::erase_if(_walking, [](const auto& ref) {
        auto* item = ref ? ref->template GetComponent<MatchItem>() : nullptr;
        return !item || item->isHeld;
    });
    for (const auto& ref : _walking) {
        TileSoldier* soldier = ref.get();
        auto* item = soldier->GetComponent<MatchItem>();
        GridTile* tile = HomeTile(*item);
        // A tapped soldier that is still its tile's item has not set off yet, so it does not count
        // as on its way.
        const bool standing = tile && tile->tileItem.get() == soldier;
        if (!standing && item->prefabItemIndex == colour) return true;
    }
    return false;
}

// Picks a soldier for the first colour in the bar that stands exactly twice and has no third one
// coming. The plan is just its tile; DoInstantAdd reads the soldier from there.
std::string AbilityController::PlanInstantAdd(InstantAddPlan& plan) {
    MatchManager* bar = Bar();
    GridManager* grid = GridManager::I();
    if (!bar || !grid) return kNoColourTwice;
    const std::vector<MatchItem*> items = bar->GetItems().value_or(std::vector<MatchItem*>{});
    std::vector<int> twice;  // in bar order
    // Keeps each paired colour once, in order of first appearance: a bar of 3, 1, 3, 1 gives 3
    // then 1, while 2, 2, 2, 5, 5 gives 5 alone, since three 2s are already a match.
    for (MatchItem* item : items)
        if (CountInBar(items, item->prefabItemIndex) == 2 &&
            std::find(twice.begin(), twice.end(), item->prefabItemIndex) == twice.end())
            twice.push_back(item->prefabItemIndex);
    if (twice.empty()) return kNoColourTwice;

    bool allOnTheirWay = true;
    for (int colour : twice) {
        if (IsThirdOnItsWay(colour)) continue;
        allOnTheirWay = false;
        // Exit row first, then towards the camera; left to right within a row.
        for (int y = grid->height() - 1; y >= 0; --y) {
            for (int x = 0; x < grid->width(); ++x) {
                GridTile* tile = grid->GetGridTile(x, y);
                auto* item = tile && tile->tileItem ? tile->tileItem.get() : nullptr;
                auto* matchItem = item ? item->GetComponent<MatchItem>() : nullptr;
                // Only a soldier that is interactable right now qualifies, so the ability does not
                // pull out one that a tap could not send.
                if (!matchItem || !item->GetComponent<TileSoldier>() || !item->IsInteractable) continue;
                if (tile->ItemMaterialID != colour || matchItem->isHeld || matchItem->shelfRowIndex > 0)
                    continue;
                plan.tile = tile;
                return {};
            }
        }
    }
    // With pairs of 3 and 1 where the third 3 is walking and no 1 can be sent, the answer is that
    // no soldier is left; only when both thirds are walking is it that the third is on its way.
    return allOnTheirWay ? kThirdOnItsWay : kNoSoldierOnBoard;
}

// Does the work of a tap on the planned soldier: stops further taps, frees the tile, updates the
// paths and hands the item to the match manager. The soldier and item pointers are fetched first,
// because the tile forgets them below.
void AbilityController::DoInstantAdd(const InstantAddPlan& plan) {
    GridTile* tile = plan.tile;
    GridManager* grid = GridManager::I();
    auto* soldier = tile->tileItem->GetComponent<TileSoldier>();
    auto* item = soldier->GetComponent<MatchItem>();
    if (auto* animation = soldier->GetTileSoldierAnimationController())
        animation->PlayAnimation(Keys::AnimatorKeywords::WALK);
    soldier->SetInteractable(false);
    soldier->RemoveMysteriousItem();
    // The tile is left as a tap leaves it.
    const bool refill = grid->CheckForActivateableTile(tile->x, tile->y);
    tile->ItemMaterialID = -1;
    tile->isWalkable = !refill;
    tile->tileItem.reset();
    // The tile has to be emptied first, so that soldiers it was blocking are found to have a path.
    grid->CheckAllTilesForValidPath();
    MatchGameManager::I()->ProcessSelectedItem(item, true);
}

// ---- Bookkeeping ----

void AbilityController::Stamp(MatchItem& item) { item.uniqueIndex = ++_sendCount; }

// Builds the list that IsThirdOnItsWay reads, with each soldier in it once.
void AbilityController::OnClickedSoldier(TileSoldier* soldier) {
    if (!soldier) return;
    // Every step of a walk raises the event; the first one counts the soldier as on its way.
    for (const auto& ref : _walking)
        if (ref.get() == soldier) return;
    if (!soldier->GetComponent<MatchItem>()) return;
    _walking.emplace_back(soldier);
}

// Starts the level with fresh counters and without last level's slot. The buttons are refreshed
// after those resets, since they show free uses and whether the extra slot is spent.
void AbilityController::OnLevelLoaded() {
    _freeUsesSpent.fill(0);
    _freeUsesGiven.fill(0);
    _extraTileUsed = false;
    RemoveExtraCollectTile();
    _walking.clear();
    RefreshButtons();
    for (int i = 0; i < kAbilityCount; ++i) {
        const auto id = static_cast<AbiltyState>(i);
        // Compares for equality, so an unlock is announced on its own level and not on later ones:
        // with unlockLevel 5 that is when levelCounter is 4.
        if (LevelNumber() != Settings().Of(id).unlockLevel) continue;
        const std::string key = Keys::ABILITY_UNLOCK_SHOWN + std::to_string(i);
        if (Corvane::SaveManager::LoadValue<bool>(key, false)) continue;
        // Saved before the event is raised, so replaying or reloading the level does not announce
        // the same ability again.
        Corvane::SaveManager::SaveValue<bool>(key, true);
        OnAbilityUnlocked.Invoke(id);
    }
}

// ---- Buttons ----

int AbilityController::LevelNumber() const { return _levelManager ? _levelManager->levelCounter + 1 : 1; }

// The first matching rule decides: a locked ability shows as locked even with free uses, and a
// free use hides the price. With no free use left, the gold price chooses between the last two.
AbilityButtonState AbilityController::ButtonState(AbiltyState id, const AbilitySettingsSO& settings,
                                                  int levelNumber) const {
    const AbilityPrice& price = settings.Of(id);
    if (levelNumber < price.unlockLevel) return AbilityButtonState::Locked;
    if (FreeUsesLeft(id, price) > 0) return AbilityButtonState::Free;
    return HasGold(static_cast<float>(price.goldPrice)) ? AbilityButtonState::WithCoin
                                                        : AbilityButtonState::NotEnoughGold;
}

AbilityButtonState AbilityController::GetButtonState(AbiltyState id) const {
    return ButtonState(id, Settings(), LevelNumber());
}

// An ability the player cannot afford stays clickable, so that the press reaches Activate and is
// answered with a reason. The extra slot stops being clickable once used on this level.
bool AbilityController::Clickable(AbiltyState id, AbilityButtonState state) const {
    if (state == AbilityButtonState::Locked) return false;
    return id != AbiltyState::AddCollectTile || !_extraTileUsed;
}

bool AbilityController::IsClickable(AbiltyState id) const { return Clickable(id, GetButtonState(id)); }

// Works out each button's state, switches its four info objects only if something may have
// changed, then checks that they took the change before remembering it for the next call.
void AbilityController::RefreshButtons() {
    const AbilitySettingsSO& settings = Settings();
    const int level = LevelNumber();
    std::array<AbilityButtonState, kAbilityCount> states;
    // Four ids for each button, in the order locked, free, coin, ad: button 1 fills entries 4 to
    // 7. Comparing ids notices when a view is given a different object.
    std::array<engine::ObjectRegistry::Id, 4 * kAbilityCount> objects;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const AbilityButtonView& view = buttons[i];
        states[i] = ButtonState(static_cast<AbiltyState>(i), settings, level);
        objects[4 * i] = view.lockedInfo.id();
        objects[4 * i + 1] = view.freeInfo.id();
        objects[4 * i + 2] = view.withCoinInfo.id();
        objects[4 * i + 3] = view.withAdInfo.id();
    }
    // Only SetActive changes whether an object is shown, and every change counts as a change of
    // structure. So while the states, the objects and that count are what they were right after a
    // showing that left every object as it was told, each object already shows what it would be told.
    const bool tell = _shownStructure != engine::Runtime::structureVersion() || states != _shownStates ||
                      std::memcmp(objects.data(), _shownObjects.data(), sizeof objects) != 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const AbilityButtonView& view = buttons[i];
        const AbilityButtonState state = states[i];
        if (tell) {
            Show(view.lockedInfo, state == AbilityButtonState::Locked);
            Show(view.freeInfo, state == AbilityButtonState::Free);
            Show(view.withCoinInfo, state == AbilityButtonState::WithCoin);
            Show(view.withAdInfo, state == AbilityButtonState::NotEnoughGold);
        }
        // Anyone may write the flag, and nothing counts that: it is set every time.
        if (auto* button = view.button.get())
            button->interactable = Clickable(static_cast<AbiltyState>(i), state);
    }
    if (!tell) return;
    // An object that two buttons show, or that a showing's OnEnable or OnDisable turned again, is not as
    // it was told: the objects are then told again every time.
    bool asTold = true;
    for (size_t i = 0; i < buttons.size() && asTold; ++i) {
        const AbilityButtonView& view = buttons[i];
        const AbilityButtonState state = states[i];
        asTold = Shows(view.lockedInfo, state == AbilityButtonState::Locked) &&
                 Shows(view.freeInfo, state == AbilityButtonState::Free) &&
                 Shows(view.withCoinInfo, state == AbilityButtonState::WithCoin) &&
                 Shows(view.withAdInfo, state == AbilityButtonState::NotEnoughGold);
    }
    _shownStates = states;
    _shownObjects = objects;
    // The version is read after the switching, because SetActive itself raises it; a value read
    // earlier would look outdated on the next call and cause a needless round.
    _shownStructure = asTold ? engine::Runtime::structureVersion() : 0;
}

}  // namespace Marlune::MatchArea
