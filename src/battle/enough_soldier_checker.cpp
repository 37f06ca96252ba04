/*
 * Keeps the counts that decide whether a level can still be won. Soldiers are counted by colour as
 * they are added and merged, and once the level has spawned these counts are turned into a number
 * of attackers. Each attacker's death lowers that number, and the last one triggers the check for
 * a loss. A win clears the soldier and attacker counts, so later deaths cannot report a loss.
 */
#include "battle/enough_soldier_checker.h"

#include <algorithm>
#include <string>

#include "core/game_events.h"
#include "flow/game_manager.h"
#include "platform/log.h"

namespace GameMechanic {

void EnoughSoldierChecker::OnEnable() {
    EnemyCount = 0;
    _listenerIds = {
        Corvane::Core::GameEvents::AfterAllLevelSpawned.AddListener([this] { OnAfterAllLevelSpawned(); }),
        Corvane::Core::GameEvents::GameSuccessEvent.AddListener([this] { OnGameSuccess(); }),
    };
}

void EnoughSoldierChecker::OnDisable() {
    // The ids are matched by position, so this order must follow the one in OnEnable.
    if (_listenerIds.size() == 2) {
        Corvane::Core::GameEvents::AfterAllLevelSpawned.RemoveListener(_listenerIds[0]);
        Corvane::Core::GameEvents::GameSuccessEvent.RemoveListener(_listenerIds[1]);
    }
    _listenerIds.clear();
}

void EnoughSoldierChecker::AddSoldierCount(int soldierIndex) {
    for (auto& [colour, count] : elementCount)
        if (colour == soldierIndex) {
            ++count;
            return;
        }
    elementCount.emplace_back(soldierIndex, 1);
}

void EnoughSoldierChecker::RemoveSoldierCount(int soldierIndex) {
    for (auto& [colour, count] : elementCount)
        if (colour == soldierIndex) {
            --count;
            return;
        }
}

// countBefore must be read before the group is taken off the count. Merging three never changes
// the number of attackers, as n / 3 drops by exactly the one being made.
void EnoughSoldierChecker::OnSoldiersMerged(int soldierIndex, int countBefore, int merged) {
    if (merged <= 3) return;
    const bool counted = std::any_of(elementCount.begin(), elementCount.end(),
                                     [soldierIndex](const auto& entry) { return entry.first == soldierIndex; });
    // A colour the win has cleared has no attackers left to recount.
    if (!counted) return;
    const int reckoned = std::max(countBefore, 0) / 3;
    const int left = std::max(countBefore - merged, 0) / 3;
    // The 1 is the attacker this merge makes, which OnAttackerDeath takes off later. Merging 4 of
    // 6 gives 2 - 1 - 0, so one attacker is lost; merging 4 of 7 gives 2 - 1 - 1, so none is.
    CurrentAttackerCount -= std::max(reckoned - 1 - left, 0);
}

int EnoughSoldierChecker::CountOf(int soldierIndex) const {
    for (const auto& [colour, count] : elementCount)
        if (colour == soldierIndex) return count;
    return 0;
}

void EnoughSoldierChecker::OnAfterAllLevelSpawned() {
    CurrentAttackerCount = 0;
    // Whole threes per colour: counts of 7, 3 and 2 give 2 + 1 + 0 = 3 attackers.
    for (const auto& [colour, count] : elementCount)
        if (count >= 3) CurrentAttackerCount += count / 3;
}

void EnoughSoldierChecker::OnAttackerDeath() {
    const int before = CurrentAttackerCount;
    CurrentAttackerCount = before - 1;
    // Only the step from 1 to 0 asks for the check, so a death after a win, when the count is
    // already 0, does nothing.
    if (before == 1 && EnemyCount > 0) CheckForRepeatingElement();
}

void EnoughSoldierChecker::CheckForRepeatingElement() {
    const bool another = std::any_of(elementCount.begin(), elementCount.end(),
                                     [](const auto& entry) { return entry.second >= 3; });
    if (another) return;
    engine::Log::Info("Level Failed");
    if (auto* gm = ::Managers::GameManager::I()) gm->LevelFailed(::Managers::LossReason::NoSoldiersLeft);
}

void EnoughSoldierChecker::OnGameSuccess() {
    elementCount.clear();
    CurrentAttackerCount = 0;
}

void EnoughSoldierChecker::Check() const {
    engine::Log::Info("Dictionary Contents:");
    for (const auto& [colour, count] : elementCount)
        engine::Log::Info("Key: " + std::to_string(colour) + ", Value: " + std::to_string(count));
}

}  // namespace GameMechanic
