/*
 * Scans the list in order, so index 2 is decided by the first entry with levelNumber 3.
 */
#include "content/remote_options.h"

namespace Corvane::RemoteConfig {

bool LevelConfigRemoteData::CheckIsLevelEnabled(int index) const {
    for (const auto& entry : levelConfigs)
        if (entry.levelNumber == index + 1) return entry.isEnabled;
    return true;
}

}  // namespace Corvane::RemoteConfig
