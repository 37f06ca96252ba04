// The composition root of a running game: owns the runtime, the project container and the loaded
// assets, installs the service back ends, registers the templates and the scenes by build index
// (0 boot, 1 the persistent managers, 2 the game) and starts from the boot scene. Front ends and tools
// drive it frame by frame; headless, Advance and RunUntil step it at a fixed 1/60 s.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game_assets.h"
#include "flow/ui_hooks.h"

namespace engine {
class Container;
class IAudioOutput;
class Runtime;
class SceneObject;
}  // namespace engine

namespace app {

inline constexpr int kBootSceneIndex = 0;
inline constexpr int kManagersSceneIndex = 1;
inline constexpr int kGameSceneIndex = 2;
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

struct GameHostOptions {
    std::filesystem::path assetsDir{};
    // Save file: this path, else $COUNTERMARCH_SAVE, else save.db in the user data directory.
    std::optional<std::string> savePath{};
    // The run keeps nothing: the save lives in the engine's memory store and the analytics events go
    // nowhere, so no file or folder is looked at or made (savePath is not used).
    bool throwawaySave = false;
    // Remote values file: this path, else $COUNTERMARCH_REMOTE_CONFIG; none of both: no remote values.
    std::optional<std::string> remoteConfigPath{};
    // false keeps the save store and the SDK back ends already installed (tests install a memory
    // store and the recording back ends); true installs the real ones and puts the defaults back when
    // the host goes.
    bool installServices = true;
    std::optional<uint32_t> seed{};  // seeds the game's random generator
    // In place of the assets' level list: one level file, which the game then loops on, or a level
    // list file (not both; the single level wins). Tools and tests play their own levels on the real
    // scenes this way.
    std::optional<std::filesystem::path> levelFile{};
    std::optional<std::filesystem::path> levelConfigFile{};
};

class GameHost {
  public:
    explicit GameHost(GameHostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Runs the start-up hooks, registers templates, loads the assets, puts the options' level file or
    // list in place of the shipped list, registers the scenes and asks for the boot scene, which is built
    // at the end of the first frame. False when the options' level file or list cannot be loaded, or a
    // level of the list cannot: levelError() then names the file, the JSON path and the problem, and
    // the game keeps the shipped list.
    bool Start();

    // One frame of dt seconds.
    void Step(float dt = kFrameSeconds);
    // Frames of 1/60 s until `seconds` have passed.
    void Advance(float seconds);
    // Frames of 1/60 s until `done` holds (checked before every frame) or `maxSeconds` have passed;
    // true when `done` held.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);
    // Runs every component's OnApplicationQuit.
    void Quit();

    engine::Runtime& runtime() { return *runtime_; }
    engine::Container& container() { return *container_; }
    const GameAssets& assets() const { return *assets_; }
    Marlune::Managers::UiHooks& uiHooks() { return uiHooks_; }
    // Where progress and analytics go when the host installed the services (empty otherwise, and for a
    // throwaway save).
    const std::filesystem::path& savePath() const { return savePath_; }
    const std::filesystem::path& analyticsPath() const { return analyticsPath_; }
    int activeSceneIndex() const;
    const std::string& levelError() const { return levelError_; }

  private:
    void InstallServices();
    void InstallSaveAndAnalytics();
    void InstallOtherServices();
    void LoadAssets();
    void RegisterScenes();
    bool ReplaceLevels();
    void OwnLevels();

    GameHostOptions options_;
    // Read-only once loaded; the templates read it while they live. Shared with other games while a
    // KeptGameAssets lives (keptAssets_).
    std::shared_ptr<const GameAssets> assets_;
    bool keptAssets_ = false;
    Marlune::Managers::UiHooks uiHooks_;
    std::unique_ptr<engine::Container> container_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::filesystem::path savePath_;
    std::filesystem::path analyticsPath_;
    bool started_ = false;
    std::string levelError_;
    // Installed in place of the engine's recording audio output, which a long run would fill without end.
    std::shared_ptr<engine::IAudioOutput> silentAudio_;
};

}  // namespace app
