// The sound table: entries looked up by name (first match wins), by position and by developer key.
#pragma once

#include <string>
#include <vector>

#include "content/data_asset.h"

namespace Marlune::Config {

struct AudioClipInfo {
    std::string soundName;
    float volume = 1.0f;           // 0 to 1
    std::string keyCode = "None";  // engine key name such as "Alpha1"; "None" is no key
    std::string audioClip;         // path of the WAV file; empty when the entry has no clip
};

struct SoundConfig : Corvane::SO::DataAsset {
    std::vector<AudioClipInfo> allSounds;
};

}  // namespace Marlune::Config
