// Composition of merge, enemies and combat: the enemy, damage-number, merged-model and effect templates,
// the battle's assets (assets/battle/battle.json, evolve_level_settings.json) and the game scene's merge
// controller with its enemy grid and the win-and-loss checker (see compose.h).
#include <array>
#include <climits>
#include <string_view>

#include "app/compose.h"
#include "battle/animation_controller.h"
#include "battle/damage_canvas_controller.h"
#include "battle/enemy_generator.h"
#include "battle/enemy_manager.h"
#include "battle/enough_soldier_checker.h"
#include "battle/health_controller.h"
#include "battle/match_process_controller.h"
#include "battle/merge_model_controller.h"
#include "battle/standard_enemy.h"
#include "battle/tile_soldier_attack_controller.h"
#include "battle/tile_soldier_facade.h"
#include "battle/tile_soldier_merge_controller.h"
#include "board/grid_manager.h"
#include "content/asset_reader.h"
#include "content/asset_reader.h"
#include "matchbar/match_item.h"
#include "matchbar/soldier_size_helper.h"
#include "platform/animator.h"
#include "platform/particles.h"
#include "platform/prefab.h"
#include "platform/render.h"
#include "platform/runtime.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec3;
namespace GM = GameMechanic;

// The merged models, from the smallest value a merge can reach upwards (evolve_level_settings.json).
constexpr std::array<std::string_view, 5> kMergeModels = {
    "MergeModelRecruit", "MergeModelSoldier", "MergeModelVeteran", "MergeModelChampion", "MergeModelGiant"};
// Matched by index with kMergeModels. The INT_MIN entry leaves no int value below the first
// threshold.
constexpr std::array<int, 5> kBuiltInThresholds = {INT_MIN, 10, 25, 60, 150};
constexpr const char* kMergeVFX = "MergeVFX";
constexpr const char* kHitVFX = "HitVFX";
constexpr const char* kStandardEnemy = "StandardEnemy";
constexpr const char* kDamageCanvas = "DamageCanvas";
constexpr const char* kTileSoldier = "TileSoldier";

// Makes a new material on every call, so two built objects do not start out from one shared
// material and tinting is decided per object.
engine::MaterialPtr TintMaterial(const std::string& name, engine::Rgba color) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = color;
    return m;
}

// A one-shot effect: with a rate of 0 the single burst at time 0 is the only source of particles,
// all count of them at once. It does not loop, and the Destroy stop action lets the effect clean
// itself up, so whoever spawns it has nothing to remove.
void BuildBurst(SceneObject& root, engine::Rgba color, int count) {
    auto* fx = root.AddComponent<engine::ParticleEffect>();
    fx->main.loop = false;
    fx->main.duration = 0.3f;
    fx->main.startLifetime = 0.4f;
    fx->main.startSpeed = 2.5f;
    fx->main.startSize = 0.12f;
    fx->main.startColor = color;
    fx->main.stopAction = engine::ParticleStopAction::Destroy;
    fx->emission.rateOverTime = 0.0f;
    fx->emission.bursts = {{0.0f, count}};
}

void BuildEnemy(SceneObject& root, const GameAssets& assets) {
    const BattleSettings& s = assets.battle.settings;
    auto* animation = root.AddComponent<GM::AnimationController>();
    auto* enemy = root.AddComponent<GM::StandardEnemy>();
    SceneObject* model = engine::CreateObject("Model", &root.transform());
    // Raised by half its height so that the centred mesh stands on the root's origin: a size.y of
    // 2 puts the centre at 1.
    model->transform().setLocalPosition({0.0f, s.enemySize.y * 0.5f, 0.0f});
    auto* body = model->AddComponent<engine::MeshRenderer>();
    body->mesh = s.enemyMesh;
    body->meshSize = s.enemySize;
    body->SetMaterial(TintMaterial("Enemy", s.enemyColor));
    // The animator belongs to the model child while its controller sits on the root, so the link
    // has to be set by hand here.
    animation->_animator = model->AddComponent<engine::Animator>();
    SceneObject* label = engine::CreateObject("ValueText", &root.transform());
    label->transform().setLocalPosition({0.0f, s.enemyLabelHeight, 0.0f});
    auto* text = label->AddComponent<engine::TextMesh>();
    text->characterSize = 0.5f;
    enemy->valueText = text;
    // Templates are referred to by name; this one must match the name under which
    // RegisterBattleTemplates registers BuildDamageCanvas.
    enemy->damageCanvasControllerPrefab = {kDamageCanvas};
}

void BuildDamageCanvas(SceneObject& root) {
    auto* text = root.AddComponent<engine::TextMesh>();
    text->characterSize = 0.6f;
    text->color = {1.0f, 0.85f, 0.2f, 1.0f};
    root.AddComponent<GM::DamageCanvasController>()->damageText = text;
}

// The name serves both as the template's name and as the key of its look. A name without an entry
// gets a default MergeModelLook, which also covers a battle.json that was rejected as a whole.
void BuildMergeModel(SceneObject& root, const std::string& name, const GameAssets& assets) {
    const auto& looks = assets.battle.settings.mergeModels;
    const auto it = looks.find(name);
    const MergeModelLook look = it != looks.end() ? it->second : MergeModelLook{};
    auto* model = root.AddComponent<GM::MergeModelController>();
    root.AddComponent<engine::Animator>();
    SceneObject* bodyObject = engine::CreateObject("Body", &root.transform());
    bodyObject->transform().setLocalPosition({0.0f, look.size.y * 0.5f, 0.0f});
    auto* body = bodyObject->AddComponent<engine::MeshRenderer>();
    body->mesh = engine::PrimitiveMesh::Capsule;
    body->meshSize = look.size;
    body->SetMaterial(TintMaterial(name, engine::Rgba::White()));  // recoloured by the soldier's colour
    // The body is the model's only renderer and was given one material, so index 0 is the slot the
    // controller has to recolour.
    model->_renderers = {body};
    model->changedMaterialIndexes = {0};
}

template <class T>
T* FindInScene(engine::Scene& scene) {
    for (const auto& root : scene.roots())
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

// Keeps a component that is already there, so a soldier the board's recipe has equipped does not
// end up with two of a kind.
template <class T>
T* GetOrAdd(SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return existing;
    return object.AddComponent<T>();
}

// Looks at direct children only and returns the first with that name, or null. The soldier's
// "ModelSpawnPoint" and "ValueCanvas" both sit directly under its root.
engine::Transform* FindChild(SceneObject& root, const std::string& name) {
    for (const auto& child : root.children())
        if (child->name() == name) return &child->transform();
    return nullptr;
}

// Sections and members that the file leaves out keep the values s came in with. A Fail partway
// leaves s partly filled, so it must be given a scratch copy, as LoadBattleAssets does.
void ReadBattleSettings(const Corvane::SO::JsonNode& root, BattleSettings& s) {
    using Corvane::SO::ReadMember;
    root.CheckObject({"enemyGrid", "enemy", "soldier", "mergeModels"});
    if (auto grid = root.Member("enemyGrid")) {
        grid->CheckObject({"cellSize", "offset"});
        ReadMember(*grid, "cellSize", s.enemyCellSize);
        ReadMember(*grid, "offset", s.enemyOffset);
        // The member is dereferenced without a test, which relies on the default spacing being
        // above 0: a value that fails here can then only have come from the file. The same holds
        // for attackMoveSpeed below.
        if (s.enemyCellSize <= 0) grid->Member("cellSize")->Fail("the enemy spacing must be above 0");
    }
    if (auto enemy = root.Member("enemy")) {
        enemy->CheckObject({"mesh", "size", "color", "labelHeight"});
        if (auto mesh = enemy->Member("mesh")) {
            const std::string name = mesh->AsString();
            bool known = false;
            // Compares the name with each enum value up to and including None, so None is accepted
            // as a mesh. A mesh added to the enum after None would not be found.
            for (int i = 0; i <= static_cast<int>(engine::PrimitiveMesh::None) && !known; ++i)
                if (name == engine::PrimitiveMeshName(static_cast<engine::PrimitiveMesh>(i))) {
                    s.enemyMesh = static_cast<engine::PrimitiveMesh>(i);
                    known = true;
                }
            if (!known) mesh->Fail("unknown mesh \"" + name + "\"");
        }
        ReadMember(*enemy, "size", s.enemySize);
        ReadMember(*enemy, "color", s.enemyColor);
        ReadMember(*enemy, "labelHeight", s.enemyLabelHeight);
    }
    if (auto soldier = root.Member("soldier")) {
        soldier->CheckObject({"attackMoveSpeed", "hitVFXOffset", "mergeVFXOffset", "health"});
        ReadMember(*soldier, "attackMoveSpeed", s.attackMoveSpeed);
        ReadMember(*soldier, "hitVFXOffset", s.hitVFXOffset);
        ReadMember(*soldier, "mergeVFXOffset", s.mergeVFXOffset);
        ReadMember(*soldier, "health", s.soldierHealth);
        if (s.attackMoveSpeed <= 0)
            soldier->Member("attackMoveSpeed")->Fail("a walking speed must be above 0");
    }
    if (auto models = root.Member("mergeModels")) {
        for (std::size_t i = 0; i < models->ArraySize(); ++i) {
            auto entry = models->Element(i);
            entry.CheckObject({"name", "size"});
            std::string name;
            ReadMember(entry, "name", name);
            MergeModelLook look;
            ReadMember(entry, "size", look.size);
            // Replaces the whole look, so an entry without a size goes back to the default size,
            // and of two entries with one name the later wins.
            s.mergeModels[name] = look;
        }
    }
}

}  // namespace

// Completes a soldier whatever it already carries. Components and references that exist are kept,
// while the authored battle values are written over them each time. The merge controller comes
// before the animation controller because the animator is searched for in the model settled there.
void AuthorSoldierBattleParts(SceneObject& soldier, const GameAssets& assets) {
    const BattleSettings& s = assets.battle.settings;
    GetOrAdd<Marlune::MatchArea::MatchItem>(soldier);
    GetOrAdd<Marlune::MatchArea::SoldierSizeHelper>(soldier)->animationsConfig =
        assets.matchbar.animationsConfig;

    auto* merge = GetOrAdd<GM::TileSoldierMergeController>(soldier);
    if (!merge->modelSpawnPoint) {
        engine::Transform* point = FindChild(soldier, "ModelSpawnPoint");
        // Only a soldier with no spawn point of its own gets a new, empty one, which then has no
        // child to offer as default model.
        if (!point) point = &engine::CreateObject("ModelSpawnPoint", &soldier.transform())->transform();
        merge->modelSpawnPoint = point;
    }
    if (!merge->valueCanvas) merge->valueCanvas = FindChild(soldier, "ValueCanvas");
    // Without a wired model, the first child of the spawn point is taken. With no child either,
    // the model stays unset, and the animator lookup further down is skipped too.
    if (!merge->defaultModel) {
        if (auto* point = merge->modelSpawnPoint.get(); point && point->childCount() > 0)
            merge->defaultModel = &point->GetChild(0)->gameObject();
    }
    // From here on the values are set without a test for existing ones, since the battle's
    // settings decide them rather than the board's recipe.
    merge->mergeVFX = {kMergeVFX};
    merge->mergeVFXOffset = s.mergeVFXOffset;
    merge->evolveLevelSettings = assets.battle.evolveLevelSettings;

    GetOrAdd<GM::TileSoldierFacade>(soldier);
    GetOrAdd<GM::HealthController>(soldier)->health = s.soldierHealth;
    auto* attack = GetOrAdd<GM::TileSoldierAttackController>(soldier);
    attack->hitVFX = {kHitVFX};
    attack->hitVFXOffset = s.hitVFXOffset;
    attack->attackMoveSpeed = s.attackMoveSpeed;
    auto* animation = GetOrAdd<GM::AnimationController>(soldier);
    if (!animation->_animator) {
        if (auto* model = merge->defaultModel.get())
            animation->_animator = model->GetComponentInChildren<engine::Animator>(true);
    }
}

// Has to run after RegisterBoardTemplates: if "TileSoldier" is not registered yet, the first block
// is skipped and soldiers go without the battle's values.
void RegisterBattleTemplates(const GameAssets& assets) {
    // The soldier template is the board's; the battle completes it with its own authored values.
    if (const engine::PrefabRecipe* soldier = engine::PrefabRegistry::Find(kTileSoldier)) {
        // The board's recipe is copied because the new one is registered under the same name and
        // still has to call it. It runs first, so that AuthorSoldierBattleParts finds the
        // components and children it completes.
        engine::PrefabRecipe board = *soldier;
        engine::PrefabRegistry::Register(kTileSoldier, [board, &assets](SceneObject& root) {
            board(root);
            AuthorSoldierBattleParts(root, assets);
        });
    }
    engine::PrefabRegistry::Register(kStandardEnemy,
                                     [&assets](SceneObject& root) { BuildEnemy(root, assets); });
    engine::PrefabRegistry::Register(kDamageCanvas, [](SceneObject& root) { BuildDamageCanvas(root); });
    for (std::string_view name : kMergeModels) {
        // Each recipe holds its own copy of the name, because it runs long after this loop and
        // needs the name to look up its size.
        std::string n(name);
        engine::PrefabRegistry::Register(
            n, [&assets, n](SceneObject& root) { BuildMergeModel(root, n, assets); });
    }
    engine::PrefabRegistry::Register(kMergeVFX, [](SceneObject& root) {
        BuildBurst(root, {1.0f, 0.9f, 0.4f, 1.0f}, 16);
    });
    engine::PrefabRegistry::Register(kHitVFX, [](SceneObject& root) {
        BuildBurst(root, {1.0f, 0.4f, 0.2f, 1.0f}, 10);
    });
}

// Reads into a local BattleSettings and hands it over only when the whole file was accepted, so a
// rejected battle.json leaves the stored settings as they were instead of half changed.
void LoadBattleAssets(GameAssets& assets, const std::filesystem::path& assetsDir) {
    const std::string dir = Corvane::SO::AssetFile(assetsDir, "battle");
    BattleSettings settings;
    // Every known model gets a default look first; the file then needs to list only the models
    // whose size differs.
    for (std::string_view name : kMergeModels) settings.mergeModels[std::string(name)] = MergeModelLook{};
    if (Corvane::SO::ReadJsonAssetFile(dir + "/battle.json", [&](const Corvane::SO::JsonNode& root) {
            ReadBattleSettings(root, settings);
        }))
        assets.battle.settings = settings;

    if (auto evolve = assets.loader->LoadEvolveLevelSettings(dir + "/evolve_level_settings.json"))
        assets.battle.evolveLevelSettings = evolve.asset;
    // Without the file the soldiers still grow, through the built-in thresholds.
    if (!assets.battle.evolveLevelSettings) {
        auto fallback = std::make_shared<Corvane::SO::EvolveLevelSettings>();
        fallback->name = "evolve_level_settings (built in)";
        // Entry i joins threshold i with model i, lowest first, such as 25 with MergeModelVeteran.
        // The two arrays must therefore keep the same length and order.
        for (size_t i = 0; i < kMergeModels.size(); ++i)
            fallback->EvolveDatas.push_back({kBuiltInThresholds[i], {std::string(kMergeModels[i])}});
        assets.battle.evolveLevelSettings = fallback;
    }
}

// Depends on the board being composed first: the grid manager is looked up among the objects
// already in the scene.
void ComposeBattle(GameSceneContext& context) {
    const BattleSettings& s = context.assets.battle.settings;
    SceneObject* root = engine::CreateObject("MatchProcessController");
    auto* merge = root->AddComponent<GM::MatchProcessController>();
    merge->gridManager = FindInScene<GM::Grid::GridManager>(context.scene);
    // The level stands before the point the board places its camera at.
    if (auto* grid = merge->gridManager.get()) merge->targetCam = grid->cameraTransform;
    // Reached when the scene has no grid or the grid has no camera point; the main camera's own
    // transform then stands in, so targetCam is set either way.
    if (!merge->targetCam) merge->targetCam = &context.mainCamera.transform();
    merge->extraTileParent = engine::CreateObject("ExtraTileParent", &root->transform());

    SceneObject* enemies = engine::CreateObject("EnemyGenerator", &root->transform());
    auto* generator = enemies->AddComponent<GM::EnemyGenerator>();
    generator->standardEnemyPrefab = {kStandardEnemy};
    generator->_offset = s.enemyOffset;
    generator->cellSize = s.enemyCellSize;
    enemies->AddComponent<GM::EnemyManager>();

    engine::CreateObject("EnoughSoldierChecker")->AddComponent<GM::EnoughSoldierChecker>();
}

}  // namespace app
