// The configuration installer: binds the sound table, the general settings, the level list and, lazily,
// the remote options object, in that order. A configuration asset that was rejected on load is bound as
// a new record (its defaults; an empty level list), so every consumer finds one.
#pragma once

#include <memory>

#include "content/config_installer_data.h"
#include "platform/di/hooks.h"
#include "platform/ref.h"

namespace engine {
class Transform;
}

namespace Marlune::Config {

class ConfigInstaller : public engine::IInstaller {
  public:
    // The remote options object is instantiated under `remoteConfigParent` (it detaches itself to the
    // root of that parent's scene); none instantiates it at the root of the active scene.
    ConfigInstaller(std::shared_ptr<const ConfigInstallerData> data,
                    engine::Ref<engine::Transform> remoteConfigParent);

    void InstallBindings(engine::Container& container) override;

  private:
    std::shared_ptr<const ConfigInstallerData> data_;
    engine::Ref<engine::Transform> remoteConfigParent_;
};

}  // namespace Marlune::Config
