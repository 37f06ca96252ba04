/*
 * Fills the container with the game's configuration. The three records are copied from the
 * installer data or created with defaults, and are bound at once; the remote options object is
 * only described by a factory, which spawns its template when the container calls it. Missing
 * installer data is handled like missing records, so the bindings are made either way.
 */
#include "flow/config_installer.h"

#include <string>

#include "flow/remote_config_data.h"
#include "platform/di/container.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace Marlune::Config {

ConfigInstaller::ConfigInstaller(std::shared_ptr<const ConfigInstallerData> data,
                                 engine::Ref<engine::Transform> remoteConfigParent)
    : data_(std::move(data)), remoteConfigParent_(remoteConfigParent) {}

void ConfigInstaller::InstallBindings(engine::Container& container) {
    // The game gets its own copy of each record: the host puts its own level list in place of the
    // shipped one, and the loaded assets may serve several games one after the other.
    auto sound = data_ ? data_->soundConfig : nullptr;
    auto corvane = data_ ? data_->corvaneConfig : nullptr;
    auto levels = data_ ? data_->levelConfig : nullptr;
    container.Bind<SoundConfig>(sound ? std::make_shared<SoundConfig>(*sound) : std::make_shared<SoundConfig>());
    container.Bind<CorvaneConfig>(corvane ? std::make_shared<CorvaneConfig>(*corvane)
                                          : std::make_shared<CorvaneConfig>());
    container.Bind<Corvane::SO::LevelConfig>(levels ? std::make_shared<Corvane::SO::LevelConfig>(*levels)
                                                    : std::make_shared<Corvane::SO::LevelConfig>());

    engine::PrefabRef prefab = data_ ? data_->defaultRemoteConfigDataPrefab : engine::PrefabRef{};
    // Template and parent are copied into the lambda because it runs later and must not depend on
    // this installer still existing.
    engine::Ref<engine::Transform> parent = remoteConfigParent_;
    container.BindLazy<Corvane::RemoteConfig::RemoteConfigData>(
        [prefab, parent](engine::Container&) -> Corvane::RemoteConfig::RemoteConfigData* {
            // Without a template the factory warns and returns null, so whoever asks for the
            // options must cope with having none.
            if (!engine::WarnUnless(prefab, "ConfigInstaller: no remote config data template is set"))
                return nullptr;
            engine::SceneObject* object = engine::Instantiate(prefab.name, parent.get());
            auto* data = object ? object->GetComponent<Corvane::RemoteConfig::RemoteConfigData>() : nullptr;
            // The warning is for an object that was spawned but lacks the component; that object
            // stays in the scene, and the result is null as well.
            if (object && !data)
                engine::Log::Warning("ConfigInstaller: the template \"" + prefab.name +
                                     "\" carries no RemoteConfigData");
            return data;
        });
}

}  // namespace Marlune::Config
