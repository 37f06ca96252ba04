// What the save manager needs of the level progression: loading and saving its counters. The level
// manager implements it, and the injection container resolves it for the save manager.
#pragma once

namespace Corvane {

class ILevelProgressStore {
  public:
    virtual ~ILevelProgressStore() = default;
    virtual void LoadValues() = 0;
    virtual void SaveValues() = 0;
};

}  // namespace Corvane
