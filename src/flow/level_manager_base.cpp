#include "flow/level_manager_base.h"

#include <algorithm>
#include <string>

#include "core/keys.h"
#include "core/save_manager.h"
#include "flow/remote_config_data.h"
#include "platform/di/container.h"
#include "platform/log.h"

namespace Marlune::Managers {

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void RemoveValue(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// A level number (1-based) from outside (remote options, the test panel) as a list index, or -1 for a
// number that names no level at all; -1 is in no list.
int IndexOfLevelNumber(int levelNumber) { return levelNumber >= 1 ? levelNumber - 1 : -1; }

// No one completes a billion levels: a saved counter beyond that is damaged. Keeping the counters this
// far inside int leaves room for every +1 and loop offset the progression and the level label add.
constexpr int kMaxProgressCounter = 1'000'000'000;

// A counter below 0 is damaged too: it would show and report a level number below 1.
int CheckedCounter(const char* key, int value) {
    const int kept = std::clamp(value, 0, kMaxProgressCounter);
    if (kept != value)
        engine::Log::Warning("Saved \"" + std::string(key) + "\" " + std::to_string(value) +
                             " is out of range; " + std::to_string(kept) + " is used");
    return kept;
}

}  // namespace

void LevelManagerBase::Inject(engine::Container& container) {
    corvaneLevelConfig = container.Resolve<Corvane::SO::LevelConfig>();
    remoteConfigData = container.Resolve<Corvane::RemoteConfig::RemoteConfigData>();
}

Corvane::RemoteConfig::LevelConfigRemoteData& LevelManagerBase::LevelOptions() {
    if (auto* data = remoteConfigData.get()) return data->levelConfig.value;
    return localLevelOptions_;
}

void LevelManagerBase::LoadValues() {
    levelCounter = CheckedCounter(Keys::PLAYED_LEVEL_COUNT,
                                  Corvane::SaveManager::LoadValue<int>(Keys::PLAYED_LEVEL_COUNT, 0));
    currentLevelIndex =
        CheckedCounter(Keys::CURRENT_LEVEL, Corvane::SaveManager::LoadValue<int>(Keys::CURRENT_LEVEL, 0));
}

void LevelManagerBase::SaveValues() {
    Corvane::SaveManager::SaveValue<int>(Keys::PLAYED_LEVEL_COUNT, levelCounter);
    Corvane::SaveManager::SaveValue<int>(Keys::CURRENT_LEVEL, currentLevelIndex);
}

void LevelManagerBase::OnMaxLevelCountSet() {
    levelIndexesToUse.clear();
    levelIndexesToUseAfterLoop.clear();
    // Without levels there is nothing to loop over or to switch off; the load reports the empty list.
    if (maxLevelCount <= 0) return;
    CheckLoopStart();
    BuildIndexLists();
}

void LevelManagerBase::CheckLoopStart() {
    auto& options = LevelOptions();
    // The level list's loop start holds unless remote loop control is on and the remote level options
    // name one of their own (0 is a level options record without it).
    if (!useRemoteLevelConfig || options.levelToLoopFrom == 0)
        options.levelToLoopFrom = corvaneLevelConfig ? corvaneLevelConfig->levelNoToLoopFrom : 2;
    if (options.levelToLoopFrom > maxLevelCount) {
        engine::Log::Warning(
            "'levelToLoopFrom' variable on Remote Manager Level Config should assign to be between '1' & "
            "maxLevelCount ! It has been set as '1' to loop from start level");
        options.levelToLoopFrom = 1;
    }
}

void LevelManagerBase::BuildIndexLists() {
    const int n = maxLevelCount;
    auto& options = LevelOptions();
    for (int i = 0; i < n; ++i) {
        levelIndexesToUse.push_back(i);
        levelIndexesToUseAfterLoop.push_back(i);
    }
    // A loop start below 1 removes nothing (and must not wrap around when it is far below).
    for (int i = 0; i < n && i <= static_cast<long long>(options.levelToLoopFrom) - 2; ++i)
        RemoveValue(levelIndexesToUseAfterLoop, i);

    const std::vector<int> firstPass = levelIndexesToUse, loop = levelIndexesToUseAfterLoop;
    if (ApplySwitches()) return;
    // One mistake on the remote side must not leave every player without a level: switches that empty
    // the first pass or the loop are ignored as a whole.
    const std::string key = remoteConfigData ? remoteConfigData->levelConfig.key : std::string("levelConfig");
    engine::Log::Warning("The remote level options \"" + key + "\" switch off every level" +
                         (levelIndexesToUse.empty() ? std::string() : std::string(" to loop over")) +
                         "; the switches are ignored");
    levelIndexesToUse = firstPass;
    levelIndexesToUseAfterLoop = loop;
    maxLevelCount = n;
}

bool LevelManagerBase::ApplySwitches() {
    for (const auto& entry : LevelOptions().levelConfigs) {
        if (entry.isEnabled) continue;
        --maxLevelCount;
        int v = IndexOfLevelNumber(entry.levelNumber);
        if (!Contains(levelIndexesToUse, v)) {
            engine::Log::Warning("There is no 'Level => (" + std::to_string(entry.levelNumber) +
                                 ")' so it couldn't be removed from game on RemoteManager LevelConfig !");
            break;
        }
        RemoveValue(levelIndexesToUse, v);
        RemoveValue(levelIndexesToUseAfterLoop, v);
    }
    return !levelIndexesToUse.empty() && !levelIndexesToUseAfterLoop.empty();
}

void LevelManagerBase::ApplyStartLevelNumber() {
    startByLevelNumber = false;
    int wanted = IndexOfLevelNumber(startLevelNumber);
    auto it = std::find(levelIndexesToUse.begin(), levelIndexesToUse.end(), wanted);
    if (it == levelIndexesToUse.end()) {
        engine::Log::Warning("Level number " + std::to_string(startLevelNumber) +
                             " is not in play, so the game can't start from it; the progress is kept");
        return;
    }
    // The first pass reads its position from "currentLevel" and only applies while the counter is
    // below the level count, so both move to the requested level's position.
    int position = static_cast<int>(it - levelIndexesToUse.begin());
    levelCounter = position;
    currentLevelIndex = position;
    SaveValues();
}

int LevelManagerBase::CalculatedCurrentLevel() {
    if (startByLevelNumber) ApplyStartLevelNumber();
    startByLevelNumber = false;

    // Damage was reported when the counters were loaded; the position is only kept in range here.
    int s = std::clamp(Corvane::SaveManager::LoadValue<int>(Keys::CURRENT_LEVEL, 0), 0, kMaxProgressCounter);
    currentLevelIndex = s;

    const bool firstPass = levelCounter < maxLevelCount && maxLevelCount > 0;
    const std::vector<int>& list = firstPass ? levelIndexesToUse : levelIndexesToUseAfterLoop;
    if (list.empty()) {
        if (!corvaneLevelConfig || corvaneLevelConfig->LevelSOList.empty())
            engine::Log::Warning("LEVEL SO LIST IS NULL OR EMPTY");
        else if (levelIndexesToUse.empty())
            engine::Log::Warning(
                "Every level is switched off on RemoteManager LevelConfig ! No level could be loaded.");
        else
            engine::Log::Warning(
                "Every level to loop over is switched off on RemoteManager LevelConfig ! No level could be "
                "loaded.");
        return -1;
    }
    const int count = firstPass ? maxLevelCount : static_cast<int>(list.size());
    // In 64 bits: a remote loop start far below 1 must not overflow the offset.
    const long long offset =
        firstPass ? s : static_cast<long long>(levelCounter) - LevelOptions().levelToLoopFrom + 1;
    int p = static_cast<int>(offset % count);
    // A damaged save (a negative counter or position) must still land inside the list.
    if (p < 0) p += count;
    currentLevelIndex = p;
    return list[static_cast<size_t>(p)];
}

void LevelManagerBase::LoadCurrentLevel() {
    levelBuilt_ = false;
    // A requested start level is played as asked, even when it is the level loaded last.
    const bool requested = startByLevelNumber;
    int i = CalculatedCurrentLevel();
    if (i < 0) {
        startByLevelNumber = false;
        return;
    }
    if (i == prevLoadedLevelIndex && !isRestarted && !requested) SetNextLevel();
    prevLoadedLevelIndex = CalculatedCurrentLevel();
    LoadLevel();
    startByLevelNumber = false;
}

void LevelManagerBase::LoadNextLevel() {
    SetNextLevel();
    LoadCurrentLevel();
}

void LevelManagerBase::SetNextLevel() {
    // A counter at the limit steps back by whole turns of the list it selects from, so the level it
    // points at stays the same and the +1 below still moves on to the next one.
    if (levelCounter >= kMaxProgressCounter) {
        const bool looping = levelCounter >= maxLevelCount;
        const int turn = looping ? static_cast<int>(levelIndexesToUseAfterLoop.size()) : maxLevelCount;
        levelCounter -= std::max(turn, 1);
    }
    if (currentLevelIndex >= kMaxProgressCounter) currentLevelIndex -= std::max(maxLevelCount, 1);
    ++levelCounter;
    ++currentLevelIndex;
    SaveValues();
}

void LevelManagerBase::Reset() { SetState(LevelState::Init); }

void LevelManagerBase::LoadLevel() {
    isRestarted = false;
    SaveValues();
    SetState(LevelState::Init);
}

}  // namespace Marlune::Managers
