#include "app/game_host.h"

#include <cstdlib>
#include <map>

#include "app/compose.h"
#include "app/kept_game_assets.h"
#include "app/scenes.h"
#include "content/level_config.h"
#include "core/startup_hooks.h"
#include "flow/config_installer.h"
#include "platform/audio.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/prefab.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_path.h"
#include "platform/save/sqlite_save_store.h"
#include "platform/sdk/json_file_remote_values.h"
#include "platform/sdk/jsonl_analytics.h"
#include "platform/sdk/log_backends.h"
#include "platform/sdk/recording.h"

namespace app {

namespace {

// Where sound goes in a real run that no front end gives a speaker: nowhere. The engine's default
// output records every play for tests, which a long headless session would pile up without end.
class SilentAudioOutput : public engine::IAudioOutput {
  public:
    void Play(const engine::AudioClip&, float) override {}
};

// Where the events of a run that keeps nothing go.
class DroppedAnalytics : public engine::IAnalytics, public engine::ISocialEvents {
  public:
    void LevelStarted(int) override {}
    void LevelCompleted(int) override {}
    void LevelFailed(int) override {}
    void CustomEvent(const std::string&, const engine::AnalyticsParams&) override {}
    void LogAppEvent(const std::string&) override {}
};

}  // namespace

GameHost::GameHost(GameHostOptions options)
    : options_(std::move(options)),
      container_(std::make_unique<engine::Container>()),
      runtime_(std::make_unique<engine::Runtime>()) {
    auto assets = std::make_shared<GameAssets>();
    assets->assetsDir = options_.assetsDir;
    assets_ = std::move(assets);
}

GameHost::~GameHost() {
    // The scene objects go first: their components hold pointers into the container and the assets.
    runtime_.reset();
    container_.reset();
    engine::PrefabRegistry::Clear();
    if (options_.installServices) {
        engine::Sdk::ResetToRecording();
        engine::SaveStore::SetCurrent(nullptr);
        if (silentAudio_ && &engine::Audio::output() == silentAudio_.get()) engine::Audio::SetOutput(nullptr);
    }
}

void GameHost::InstallServices() {
    if (options_.throwawaySave) {
        // Nothing reads this run's progress or events afterwards: no file, no folder.
        savePath_.clear();
        analyticsPath_.clear();
        engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
        auto analytics = std::make_shared<DroppedAnalytics>();
        engine::Sdk::SetAnalytics(analytics);
        engine::Sdk::SetSocialEvents(analytics);
    } else {
        InstallSaveAndAnalytics();
    }
    InstallOtherServices();
}

void GameHost::InstallSaveAndAnalytics() {
    savePath_ = engine::ResolveSavePath(options_.savePath);
    engine::SqliteSaveOptions saveOptions;
    saveOptions.givenPath = engine::SavePathIsGiven(options_.savePath);
    engine::SaveStore::SetCurrent(std::make_shared<engine::SqliteSaveStore>(savePath_, saveOptions));

    // The analytics file lives beside the save; beside a device or a FIFO named as the save nothing is
    // made, and the events stay in memory.
    std::error_code ec;
    const auto saveKind = std::filesystem::status(savePath_, ec).type();
    if (saveKind == std::filesystem::file_type::not_found || saveKind == std::filesystem::file_type::regular) {
        analyticsPath_ = savePath_.parent_path() / "analytics.jsonl";
        auto analytics = std::make_shared<engine::JsonlAnalytics>(analyticsPath_);
        engine::Sdk::SetAnalytics(analytics);
        engine::Sdk::SetSocialEvents(analytics);
    } else {
        analyticsPath_.clear();
        engine::Sdk::SetAnalytics(std::make_shared<engine::RecordingAnalytics>());
        engine::Sdk::SetSocialEvents(std::make_shared<engine::RecordingSocialEvents>());
    }
}

void GameHost::InstallOtherServices() {
    std::optional<std::string> remote = options_.remoteConfigPath;
    if (!remote || remote->empty()) {
        const char* env = std::getenv("COUNTERMARCH_REMOTE_CONFIG");
        if (env && *env) remote = env;
    }
    // No file means no remote values: every option keeps its authored default.
    if (remote && !remote->empty())
        engine::Sdk::SetRemoteValues(std::make_shared<engine::JsonFileRemoteValues>(*remote));
    else
        engine::Sdk::SetRemoteValues(std::make_shared<engine::RecordingRemoteValues>());

    engine::Sdk::SetHaptics(std::make_shared<engine::LogHaptics>());
    // A front end that plays sound installs its own output, before or after this.
    if (engine::Audio::recorder()) {
        silentAudio_ = std::make_shared<SilentAudioOutput>();
        engine::Audio::SetOutput(silentAudio_);
    }
    engine::Sdk::SetDebugConsole(std::make_shared<engine::LogDebugConsole>());
}

namespace {

void RegisterTemplates(const GameAssets& assets) {
    engine::PrefabRegistry::Clear();
    RegisterFlowTemplates(assets);
    RegisterBoardTemplates(assets);
    RegisterMatchBarTemplates(assets);
    RegisterBattleTemplates(assets);
    RegisterScreensTemplates(assets);
    RegisterFeedbackTemplates(assets);
    RegisterDevtoolsTemplates(assets);
}

}  // namespace

void GameHost::LoadAssets() {
    const auto& dir = options_.assetsDir;
    const bool listedLevels = !options_.levelFile;
    // An earlier game's read of the same assets: the same templates over it, the same materials.
    if (const KeptGameAssets::Entry* kept = KeptGameAssets::Find(dir, listedLevels)) {
        assets_ = kept->assets;
        keptAssets_ = true;
        RegisterTemplates(*assets_);
        engine::MaterialLibrary::Restore(kept->materials);
        return;
    }

    auto assets = std::make_shared<GameAssets>();
    assets->assetsDir = dir;
    assets->loadListedLevels = listedLevels;
    RegisterTemplates(*assets);
    LoadSharedAssets(*assets, dir);
    LoadBoardAssets(*assets, dir);
    LoadMatchBarAssets(*assets, dir);
    LoadBattleAssets(*assets, dir);
    LoadScreensAssets(*assets, dir);
    LoadFeedbackAssets(*assets, dir);
    LoadDevtoolsAssets(*assets, dir);
    // Last: the levels name templates and colours of every subsystem.
    LoadFlowAssets(*assets, dir);
    assets_ = std::move(assets);
    if (KeptGameAssets::Active()) {
        keptAssets_ = true;
        KeptGameAssets::Keep(dir, listedLevels, {assets_, engine::MaterialLibrary::All()});
    }
}

void GameHost::RegisterScenes() {
    auto setup = std::make_shared<SceneSetup>(SceneSetup{*container_, *assets_, uiHooks_});
    runtime_->RegisterScene(kBootSceneIndex, "Boot",
                            [setup](engine::Scene& s) { BuildBootScene(s, *setup); });
    runtime_->RegisterScene(kManagersSceneIndex, "Managers",
                            [setup](engine::Scene& s) { BuildManagersScene(s, *setup); });
    runtime_->RegisterScene(kGameSceneIndex, "Game",
                            [setup](engine::Scene& s) { BuildGameScene(s, *setup); });
}

bool GameHost::ReplaceLevels() {
    if (!options_.levelFile && !options_.levelConfigFile) return true;
    auto& loader = *assets_->loader;
    Corvane::SO::LevelConfig config;
    if (options_.levelFile) {
        auto level = loader.LoadGameLevelData(*options_.levelFile);
        if (!level) {
            levelError_ = level.error;
            // The shipped list plays instead, and its levels were left unread for the one file.
            if (auto* shipped = container_->TryResolve<Corvane::SO::LevelConfig>())
                for (size_t i = 0; i < shipped->levelPaths.size() && i < shipped->LevelSOList.size(); ++i)
                    if (!shipped->LevelSOList[i] && !shipped->levelPaths[i].empty())
                        shipped->LevelSOList[i] = loader.LoadGameLevelData(shipped->levelPaths[i]).asset;
            return false;
        }
        config.levelNoToLoopFrom = 1;
        config.LevelSOList.push_back(level.asset);
        config.levelPaths.push_back(options_.levelFile->string());
    } else {
        auto list = loader.LoadLevelConfig(*options_.levelConfigFile);
        if (!list) {
            levelError_ = list.error;
            return false;
        }
        for (size_t i = 0; i < list.asset->LevelSOList.size(); ++i) {
            if (list.asset->LevelSOList[i]) continue;
            // The list keeps a level that failed as none; loading it again gives its reason from the cache.
            const std::string path =
                i < list.asset->levelPaths.size() ? list.asset->levelPaths[i] : std::string();
            auto level = loader.LoadGameLevelData(path);
            levelError_ = level.error.empty() ? options_.levelConfigFile->string() + ": level " +
                                                    std::to_string(i + 1) + " cannot be loaded"
                                              : level.error;
            return false;
        }
        config = *list.asset;
    }
    // The configuration installer bound the level list the level manager will read when it is made.
    auto* bound = container_->TryResolve<Corvane::SO::LevelConfig>();
    if (!bound) {
        levelError_ = "the game has no level list to replace";
        return false;
    }
    *bound = std::move(config);

    // One level loops from itself. Without remote values of their own, the level options say so too,
    // so the game does not have to correct a loop start beyond its one level.
    const char* env = std::getenv("COUNTERMARCH_REMOTE_CONFIG");
    if (options_.levelFile && !options_.remoteConfigPath && !(env && *env)) {
        const auto& remote = assets_->flow.remoteOptions;
        auto values = std::make_shared<engine::RecordingRemoteValues>();
        values->Set(remote ? remote->levelConfig.key : std::string("levelConfig"),
                    R"({"levelConfigs": [], "levelToLoopFrom": 1})");
        engine::Sdk::SetRemoteValues(values);
    }
    return true;
}

// A game on shared assets plays its own copies of its levels: the board rewrites a level's blocked cells
// as it lays them out (and a retry of the level reads them so), while the next game must read them as
// authored. A level listed twice stays one level, as the loader gave it.
void GameHost::OwnLevels() {
    auto* list = container_->TryResolve<Corvane::SO::LevelConfig>();
    if (!list) return;
    std::map<const Corvane::SO::GameLevelData*, std::shared_ptr<Corvane::SO::GameLevelData>> copies;
    for (auto& level : list->LevelSOList) {
        if (!level) continue;
        auto& copy = copies[level.get()];
        if (!copy) copy = std::make_shared<Corvane::SO::GameLevelData>(*level);
        level = copy;
    }
}

bool GameHost::Start() {
    if (started_) return levelError_.empty();
    started_ = true;
    if (options_.seed) engine::Random::InitState(*options_.seed);
    if (options_.installServices) InstallServices();

    LoadAssets();

    // Every singleton slot starts empty, as at program start.
    Corvane::Core::StartupHooks::RunAll();
    runtime_->SetContainer(container_.get());
    // Objects made for the whole run (the remote options object) hang under this surviving root.
    engine::SceneObject* projectContext = runtime_->CreateObject("ProjectContext");
    runtime_->DontDestroyOnLoad(*projectContext);
    container_->Bind<Marlune::Managers::UiHooks>(&uiHooks_);
    Marlune::Config::ConfigInstaller installer(assets_->flow.configInstaller, &projectContext->transform());
    container_->Install(installer);

    const bool levels = ReplaceLevels();
    if (keptAssets_) OwnLevels();
    RegisterScenes();
    runtime_->LoadScene(kBootSceneIndex);
    return levels;
}

void GameHost::Step(float dt) { runtime_->Step(dt); }

void GameHost::Advance(float seconds) { runtime_->Advance(seconds, kFrameSeconds); }

bool GameHost::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    long frames = static_cast<long>(maxSeconds / kFrameSeconds + 0.5f);
    for (long i = 0; i < frames; ++i) {
        if (done()) return true;
        runtime_->Step(kFrameSeconds);
    }
    return done();
}

void GameHost::Quit() { runtime_->Quit(); }

int GameHost::activeSceneIndex() const { return runtime_->activeScene().buildIndex(); }

}  // namespace app
