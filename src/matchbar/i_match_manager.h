// What the match bar offers the rest of the game, and the do-nothing base a bar derives from.
#pragma once

#include <optional>
#include <vector>

#include "platform/component.h"

namespace Marlune::MatchArea {

class MatchItem;

class IMatchManager {
  public:
    virtual ~IMatchManager() = default;
    virtual void Initialize() = 0;
    virtual bool HasMatchingItems(std::optional<int> itemPrefabIndex) = 0;
    virtual bool AreMatchPointsReady() = 0;
    virtual bool CheckItemSelection(MatchItem* matchItem) = 0;
    virtual void HoldItem(MatchItem* item) = 0;
    virtual MatchItem* RemoveGetItemByUniqueIndex(int uniquIndex) = 0;
    virtual void OrderShiftItems() = 0;
    // None (an empty optional) from the base; a list of the held items from a real bar.
    virtual std::optional<std::vector<MatchItem*>> GetItems() = 0;
    virtual void Dispose() = 0;
};

class MatchManagerBase : public engine::Behaviour, public IMatchManager {
  public:
    void Initialize() override {}
    bool HasMatchingItems(std::optional<int>) override { return false; }
    bool AreMatchPointsReady() override { return false; }
    bool CheckItemSelection(MatchItem*) override { return false; }
    void HoldItem(MatchItem*) override {}
    MatchItem* RemoveGetItemByUniqueIndex(int) override { return nullptr; }
    void OrderShiftItems() override {}
    std::optional<std::vector<MatchItem*>> GetItems() override { return std::nullopt; }
    void Dispose() override {}
};

}  // namespace Marlune::MatchArea
