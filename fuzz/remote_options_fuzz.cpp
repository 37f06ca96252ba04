// Remote options: the reader of the four option records, the remote values file and the authored
// defaults asset. The first byte picks what the rest is:
//   0..3  the JSON text of one record (level options, settings, interstitial, pop-up), as the SDK hands
//         it over; level options that read are then played through the level progression;
//   4     a remote values file: installed as the SDK's remote values, fetched by a real
//         RemoteConfigData under the shipped keys, each key also read as int, bool and float, and the
//         fetched level options played through the level progression;
//   5     the authored defaults asset (config/remote_config_defaults.json).
// The level progression runs on ten levels with a few saved counters, damaged ones included, and must
// pick a level inside the list or none.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "content/content_loader.h"
#include "content/corvane_config.h"
#include "content/remote_config_utils.h"
#include "flow/level_generator.h"
#include "flow/level_manager.h"
#include "flow/remote_config_data.h"
#include "flow/ui_hooks.h"
#include "fuzz_support.h"
#include "platform/di/container.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/json_file_remote_values.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"

namespace {

using Corvane::RemoteConfig::LevelConfigRemoteData;
using Corvane::RemoteConfig::RemoteConfigUtils;

constexpr int kLevels = 10;

struct Counters {
    int played;
    int current;
};
constexpr Counters kCounters[] = {{0, 0}, {12, 4}, {INT_MAX, INT_MAX}, {-5, -5}};

// One start of the level manager with these options (or, when `options` is none, with whatever the
// installed remote values give), then the current level, a won level and a retry-free next load.
void PlayProgression(const LevelConfigRemoteData* options, Counters counters) {
    auto store = std::make_shared<engine::MemorySaveStore>();
    engine::SaveStore::SetCurrent(store);
    store->SetInt("playedLevelCount", counters.played);
    store->SetInt("currentLevel", counters.current);

    auto levels = std::make_shared<Corvane::SO::LevelConfig>();
    for (int i = 0; i < kLevels; ++i) {
        auto level = std::make_shared<Corvane::SO::GameLevelData>();
        level->name = "level " + std::to_string(i + 1);
        levels->LevelSOList.push_back(level);
    }
    auto corvane = std::make_shared<Marlune::Config::CorvaneConfig>();
    Marlune::Managers::UiHooks hooks;
    engine::Container container;  // outlives the runtime: components point into it
    container.Bind<Corvane::SO::LevelConfig>(levels);
    container.Bind<Marlune::Config::CorvaneConfig>(corvane);
    container.Bind<Marlune::Managers::UiHooks>(&hooks);
    {
        engine::Runtime runtime;
        runtime.SetContainer(&container);
        Marlune::Managers::LevelManager* manager = nullptr;
        {
            engine::ConstructionScope scope;
            auto* remote = engine::CreateObject("RemoteConfigData")
                               ->AddComponent<Corvane::RemoteConfig::RemoteConfigData>();
            remote->levelConfig.key = "levelConfig";
            remote->settingsOptions.key = "settingsOptions";
            remote->interstitialOptions.key = "interstitialOptions";
            remote->popupOptions.key = "popupOptions";
            if (options) remote->levelConfig.value = *options;
            container.Bind<Corvane::RemoteConfig::RemoteConfigData>(remote);
            engine::SceneObject* object = engine::CreateObject("LevelManager");
            object->AddComponent<Marlune::Managers::LevelGenerator>();
            manager = object->AddComponent<Marlune::Managers::LevelManager>();
            manager->useRemoteLevelConfig = true;
        }
        manager->LoadCurrentLevel();
        auto played = manager->GetCurrentGameLevelData();
        manager->LoadNextLevel();
        manager->LoadNextLevel();
        // Whatever was picked is one of the listed levels.
        bool listed = played == nullptr;
        for (const auto& level : levels->LevelSOList) listed = listed || level == played;
        if (!listed) std::abort();
        runtime.Step(1.0f / 60.0f);
    }
    engine::SaveStore::SetCurrent(nullptr);
}

void PlayProgressions(const LevelConfigRemoteData* options) {
    for (const Counters& c : kCounters) PlayProgression(options, c);
}

template <class T>
void ParseRecord(std::string_view text) {
    std::string reason;
    auto record = RemoteConfigUtils::ParseJSONValue<T>(std::string(text), reason);
    if (!record && reason.empty()) std::abort();  // refused without saying why
    if constexpr (std::is_same_v<T, LevelConfigRemoteData>) {
        if (record) PlayProgressions(&*record);
    }
}

void RemoteValuesFile(std::string_view text) {
    auto& copy = fuzz::AssetCopy::Get();
    auto swap = copy.Replace("remote_values.json", text);
    auto values = std::make_shared<engine::JsonFileRemoteValues>(copy.dir() / "remote_values.json");
    engine::Sdk::SetRemoteValues(values);
    for (const char* key : {"levelConfig", "settingsOptions", "interstitialOptions", "popupOptions"}) {
        (void)values->GetInt(key, 0);
        (void)values->GetBool(key, false);
        (void)values->GetFloat(key, 0.0f);
    }
    // The real fetch: RemoteConfigData asks for every key when it is created.
    PlayProgressions(nullptr);
    engine::Sdk::ResetToRecording();
}

void DefaultsAsset(std::string_view text) {
    auto& copy = fuzz::AssetCopy::Get();
    auto swap = copy.Replace("config/remote_config_defaults.json", text);
    Corvane::SO::ContentLoader loader;
    auto options = loader.LoadRemoteOptions(copy.dir() / "config" / "remote_config_defaults.json");
    if (!options.asset && options.error.empty()) std::abort();
    if (options.asset) PlayProgressions(&options.asset->levelConfig.value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    engine::Sdk::ResetToRecording();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
        case 0:
            ParseRecord<LevelConfigRemoteData>(text);
            break;
        case 1:
            ParseRecord<Corvane::RemoteConfig::SettingsOptions>(text);
            break;
        case 2:
            ParseRecord<Corvane::RemoteConfig::InterstitialOptions>(text);
            break;
        case 3:
            ParseRecord<Corvane::RemoteConfig::PopupConfig>(text);
            break;
        case 4:
            RemoteValuesFile(text);
            break;
        default:
            DefaultsAsset(text);
            break;
    }
    return 0;
}
