// What the configuration installer binds: the loaded sound table, general settings and level list, and the
// name of the template that carries the remote options. A referenced asset that failed to load is none.
#pragma once

#include <memory>

#include "content/corvane_config.h"
#include "content/data_asset.h"
#include "content/level_config.h"
#include "content/sound_config.h"
#include "platform/prefab.h"

namespace Marlune::Config {

struct ConfigInstallerData : Corvane::SO::DataAsset {
    std::shared_ptr<const SoundConfig> soundConfig;
    std::shared_ptr<const CorvaneConfig> corvaneConfig;
    std::shared_ptr<const Corvane::SO::LevelConfig> levelConfig;
    engine::PrefabRef defaultRemoteConfigDataPrefab;
};

}  // namespace Marlune::Config
