// The option records fetched as JSON objects from remote configuration. Field names are the member names
// of the remote objects; a member the remote object leaves out keeps the value of a new record.
#pragma once

#include <string>
#include <vector>

namespace Corvane::RemoteConfig {

struct RemoteLevelConfig {
    int levelNumber = 0;     // 1-based
    bool isEnabled = false;  // false removes the level from play
};

struct LevelConfigRemoteData {
    std::vector<RemoteLevelConfig> levelConfigs;
    int levelToLoopFrom = 0;  // 1-based; the level manager also writes it

    // isEnabled of the first entry for level index + 1; true when no entry names that level.
    bool CheckIsLevelEnabled(int index) const;
};

struct SettingsOptions {
    bool isSoundEnabledOnStart = false;
    bool isHapticEnabledOnStart = false;
};

struct InterstitialOptions {
    std::string interPlacement;
    float interWinWaitTime = 0.0f;
};

struct PopupConfig {
    int rateUsPopupLevel = 0;
};

}  // namespace Corvane::RemoteConfig
