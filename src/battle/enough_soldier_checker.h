// The counts behind the second kind of loss: unmerged soldiers per colour, enemies alive and attackers
// the level can still field. When the last attacker falls with enemies left and no colour can form
// another, the level is lost.
#pragma once

#include <utility>
#include <vector>

#include "core/singleton.h"

namespace GameMechanic {

class EnoughSoldierChecker : public Corvane::Core::Singleton<EnoughSoldierChecker> {
  public:
    static constexpr std::string_view kTypeName = "_02_Dev.Scripts.GameMechanic.EnoughSoldierChecker";

    // Colour index -> soldiers not yet merged, in the order the colours were first added.
    std::vector<std::pair<int, int>> elementCount;
    int EnemyCount = 0;
    int CurrentAttackerCount = 0;

    void OnEnable() override;
    void OnDisable() override;

    void AddSoldierCount(int soldierIndex);
    // A colour without an entry (cleared by a win) is left alone.
    void RemoveSoldierCount(int soldierIndex);
    // After a merge of `merged` soldiers of one colour that had `countBefore` unmerged: the attacker count
    // reckons every colour in threes, so a merge of four takes a soldier it counted on for a later
    // attacker, and the count drops where that leaves one attacker fewer.
    void OnSoldiersMerged(int soldierIndex, int countBefore, int merged);
    void AddEnemyCount() { ++EnemyCount; }
    void RemoveEnemyCount() { --EnemyCount; }
    void OnAttackerDeath();
    void CheckForRepeatingElement();
    void Check() const;
    // The count of a colour; 0 when it has no entry.
    int CountOf(int soldierIndex) const;

  private:
    void OnAfterAllLevelSpawned();
    void OnGameSuccess();

    std::vector<int> _listenerIds;
};

}  // namespace GameMechanic
