// The level flow's composition: its templates (the remote options object, the plain level scenery), the
// configuration it loads, and the three scenes by build index.
#include <string>

#include "app/compose.h"
#include "app/scenes.h"
#include "battle/board_view_fit.h"
#include "core/save_manager.h"
#include "devtools/fps_display.h"
#include "flow/game_manager.h"
#include "flow/level_generator.h"
#include "flow/level_manager.h"
#include "flow/level_setup_handler.h"
#include "flow/load_next_scene.h"
#include "flow/remote_config_data.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace app {

namespace fs = std::filesystem;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

SceneObject& AddCamera() {
    SceneObject* camera = engine::CreateObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition(Vec3(0.0f, 12.0f, -8.0f));
    camera->transform().setEulerAngles(Vec3(55.0f, 0.0f, 0.0f));
    camera->AddComponent<engine::Camera>();
    return *camera;
}

SceneObject& AddCanvas() {
    SceneObject* canvas = engine::CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    // The interface is drawn for a portrait phone; on a wider screen (landscape) it keeps its
    // proportions and stays whole instead of growing with the width.
    canvas->AddComponent<engine::Canvas>()->screenMatchMode = engine::ScreenMatchMode::Expand;
    return *canvas;
}

engine::RectTransform& AddRect(SceneObject& object, Vec2 anchor, Vec2 size, Vec2 position) {
    auto* rect = object.AddComponent<engine::RectTransform>();
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->sizeDelta = size;
    rect->setAnchoredPosition(position);
    return *rect;
}

}  // namespace

void RegisterFlowTemplates(const GameAssets& assets) {
    const GameAssets* source = &assets;
    engine::PrefabRegistry::Register("RemoteConfigData", [source](SceneObject& root) {
        auto* data = root.AddComponent<Corvane::RemoteConfig::RemoteConfigData>();
        if (source->flow.remoteOptions)
            data->SetAuthored(*source->flow.remoteOptions);
        else
            engine::Log::Warning(
                "RemoteConfigData: the remote option defaults were not loaded; new options are used");
    });
    // The plain scenery of a level: the ground the board and the enemies stand on.
    engine::PrefabRegistry::Register("LevelScenery", [](SceneObject& root) {
        SceneObject* ground = engine::CreateObject("Ground", &root.transform());
        ground->transform().setLocalPosition(Vec3(0.0f, -0.05f, 4.0f));
        auto* renderer = ground->AddComponent<engine::MeshRenderer>();
        renderer->mesh = engine::PrimitiveMesh::Plane;
        renderer->meshSize = Vec3(14.0f, 1.0f, 24.0f);
        renderer->colorOverride = engine::Rgba(0.45f, 0.62f, 0.38f, 1.0f);
        // Stretched under the whole view by the board's view fit.
        ground->AddComponent<GameMechanic::ViewGround>();
    });
}

void LoadSharedAssets(GameAssets& assets, const fs::path& assetsDir) {
    auto& loader = *assets.loader;
    engine::MaterialLibrary::Clear();
    loader.LoadMaterials(Corvane::SO::AssetFile(assetsDir, "materials.json"));
    assets.soldierMaterialSettings =
        loader.LoadSoldierMaterialSettings(Corvane::SO::AssetFile(assetsDir, "config/soldier_materials.json"))
            .asset;
    int colours = assets.soldierMaterialSettings
                      ? static_cast<int>(assets.soldierMaterialSettings->SoldierMaterialDatas.size())
                      : -1;
    auto context = Corvane::SO::ContentContext::FromRegistries(colours);
    context.loadListedLevels = assets.loadListedLevels;
    loader.SetContext(std::move(context));
}

void LoadFlowAssets(GameAssets& assets, const fs::path& assetsDir) {
    auto& loader = *assets.loader;
    assets.flow.configInstaller =
        loader.LoadConfigInstaller(Corvane::SO::AssetFile(assetsDir, "config/config_installer.json")).asset;
    if (auto options =
            loader.LoadRemoteOptions(Corvane::SO::AssetFile(assetsDir, "config/remote_config_defaults.json")))
        assets.flow.remoteOptions = *options.asset;
}

void BuildBootScene(engine::Scene&, SceneSetup&) {
    AddCamera();
    SceneObject& canvas = AddCanvas();

    SceneObject* bar = engine::CreateObject("ProgressBar", &canvas.transform());
    AddRect(*bar, Vec2(0.5f, 0.2f), Vec2(800.0f, 48.0f), Vec2(0.0f, 0.0f));
    auto* image = bar->AddComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    image->fillMethod = engine::FillMethod::Horizontal;
    image->fillAmount = 0.0f;
    image->color = engine::Rgba(0.95f, 0.78f, 0.2f, 1.0f);

    SceneObject* label = engine::CreateObject("ProgressText", &canvas.transform());
    AddRect(*label, Vec2(0.5f, 0.2f), Vec2(400.0f, 80.0f), Vec2(0.0f, 80.0f));
    auto* text = label->AddComponent<engine::Text>();
    text->text = "0%";

    SceneObject* loaderObject = engine::CreateObject("LoadNextScene");
    auto* loader = loaderObject->AddComponent<Marlune::Managers::LoadNextScene>();
    loader->loadMode = Marlune::Managers::LoadNextScene::LoadMode::LoadNextSceneAsync;
    loader->progressBar = image;
    loader->progressText = text;
}

void BuildManagersScene(engine::Scene&, SceneSetup& setup) {
    SceneObject* gameManagerObject = engine::CreateObject("GameManager");
    auto* gameManager = gameManagerObject->AddComponent<::Managers::GameManager>();
    // The save facade rides on the surviving object, so the progress is saved when the game quits.
    gameManagerObject->AddComponent<Corvane::SaveManager>();
    ComposeDevtoolsOnGameManager(*gameManagerObject, setup.assets);
    // The game manager looks for its frame-time display when it starts, before any game scene exists.
    setup.uiHooks.FindFpsDisplay = [](SceneObject& object) -> engine::Behaviour* {
        return object.GetComponent<Corvane::DevTools::FPSDisplay>();
    };

    // Authored inactive: the game manager activates it when it starts, which creates the level manager.
    SceneObject* levelManagerObject = engine::CreateObject("LevelManager");
    levelManagerObject->SetActive(false);
    SceneObject* levelParent = engine::CreateObject("LevelParent", &levelManagerObject->transform());
    auto* generator = levelManagerObject->AddComponent<Marlune::Managers::LevelGenerator>();
    generator->levelParent = &levelParent->transform();
    auto* levelManager = levelManagerObject->AddComponent<Marlune::Managers::LevelManager>();
    levelManager->levelGenerator = generator;
    levelManager->useRemoteLevelConfig = true;

    // Bound before the scene's construction scope ends, so the injection that follows finds them.
    setup.container.Bind<::Managers::GameManager>(gameManager);
    setup.container.Bind<Marlune::Managers::LevelManager>(levelManager);
    setup.container.Bind<Marlune::Managers::LevelManagerBase>(levelManager);
    setup.container.Bind<Corvane::ILevelProgressStore>(levelManager);

    SceneObject* next = engine::CreateObject("LoadNextScene");
    next->AddComponent<Marlune::Managers::LoadNextScene>()->loadMode =
        Marlune::Managers::LoadNextScene::LoadMode::LoadNextSceneImmediately;
}

void BuildGameScene(engine::Scene& scene, SceneSetup& setup) {
    SceneObject& camera = AddCamera();
    SceneObject& canvas = AddCanvas();
    GameSceneContext context{scene, setup.container, setup.assets, setup.uiHooks, camera, canvas};
    ComposeBoard(context);
    ComposeBattle(context);
    ComposeMatchBar(context);
    ComposeFeedback(context);
    ComposeScreens(context);
    ComposeDevtools(context);
    engine::CreateObject("LevelSetupHandler")->AddComponent<Marlune::Managers::LevelSetupHandler>();
}

}  // namespace app
