// The level progression: which level of the list is played next, derived from one ever-growing counter
// of completed levels through two index lists (the first pass, and the loop over the later levels), with
// levels that the remote level options switch off removed from both. Progress lives in the save store
// under "playedLevelCount" and "currentLevel". Reached as LevelManagerBase::I() and by injection.
#pragma once

#include <string_view>
#include <vector>

#include "content/level_config.h"
#include "content/remote_options.h"
#include "core/level_progress_store.h"
#include "core/manager_base.h"
#include "core/multicast.h"
#include "platform/ref.h"

namespace Corvane::RemoteConfig {
class RemoteConfigData;
}

namespace Marlune::Managers {

enum class LevelState { Init = 0, Started = 1, Won = 2, Lost = 3 };

// Abstract: LevelManagerBase::I() finds the scene's LevelManager. It is also the save facade's view of
// the progression (ILevelProgressStore).
class LevelManagerBase : public Corvane::Core::ManagerBase<LevelManagerBase, LevelState>,
                         public Corvane::ILevelProgressStore {
  public:
    static constexpr std::string_view kTypeName = "Marlune.Managers.LevelManagerBase";

    // Raised after a level's scenery is created; the board, the enemies and the merge controller listen,
    // in the order they subscribed.
    Corvane::Core::Multicast<> OnLevelLoaded;

    const Corvane::SO::LevelConfig* corvaneLevelConfig = nullptr;  // injected
    // A request to play level number startLevelNumber: the next level computation plays that level's
    // first-pass position (the counters move there) and clears the flag.
    bool startByLevelNumber = false;
    int startLevelNumber = 1;  // 1 to 500
    // true: the loop start comes from the remote level options; false: from the level list asset.
    bool useRemoteLevelConfig = false;
    int levelCounter = 0;      // levels completed; the level number shown is levelCounter + 1
    bool isRestarted = false;  // set by the retry path, cleared by every load
    int maxLevelCount = 0;
    int currentLevelIndex = 0;  // position in the index list of the level being played
    int prevLoadedLevelIndex = -1;
    std::vector<int> levelIndexesToUse;
    std::vector<int> levelIndexesToUseAfterLoop;
    engine::Ref<Corvane::RemoteConfig::RemoteConfigData> remoteConfigData;  // injected

    void Inject(engine::Container& container) override;

    // Must set maxLevelCount and then build the index lists (OnMaxLevelCountSet).
    virtual void SetMaxLevelCount() = 0;
    void LoadValues() override;
    void SaveValues() override;
    virtual void LoadCurrentLevel();
    void LoadNextLevel();
    virtual void SetNextLevel();
    virtual void Reset();
    int GetCurrentLevel() const { return currentLevelIndex; }
    // Whether the last LoadCurrentLevel built a level (no level list, or none of it loadable: false).
    bool LevelBuilt() const { return levelBuilt_; }

  protected:
    // Loop-start check, then the index lists.
    void OnMaxLevelCountSet();
    // The level list index to play now, or -1 (with one warning naming the cause) when the index list
    // it would be taken from is empty: no level list, or a loop whose every level is switched off.
    int CalculatedCurrentLevel();
    virtual void LoadLevel();
    // The shared remote level options (the manager writes levelToLoopFrom into them).
    Corvane::RemoteConfig::LevelConfigRemoteData& LevelOptions();

    bool levelBuilt_ = false;

  private:
    void CheckLoopStart();
    void BuildIndexLists();
    bool ApplySwitches();
    void ApplyStartLevelNumber();

    // Stands in for the remote options when no remote options object could be made.
    Corvane::RemoteConfig::LevelConfigRemoteData localLevelOptions_;
};

}  // namespace Marlune::Managers
