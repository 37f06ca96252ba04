// Composition of the match bar: the match effect template, the bar's tuning and slot layout
// (assets/battle/animations_config.json, match_bar.json) and the game scene's bar: the authored slots,
// each with its half-size, the extra slot, the match manager and the entry point (see compose.h).
#include "app/compose.h"
#include "battle/board_view_fit.h"
#include "battle/enemy_generator.h"
#include "board/grid_manager.h"
#include "battle/match_process_controller.h"
#include "content/asset_reader.h"
#include "abilities/ability_controller.h"
#include "matchbar/match_game_manager.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_manager.h"
#include "platform/particles.h"
#include "platform/prefab.h"
#include "platform/render.h"
#include "platform/camera.h"
#include "platform/ui_layout.h"
#include "platform/runtime.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec3;
using Marlune::MatchArea::MatchHolderPoint;

// The fallback when no slots come from the data. LoadMatchBarAssets and ComposeMatchBar both turn
// to it through DefaultSlots.
constexpr int kDefaultSlotCount = 7;
constexpr float kDefaultSlotSpacing = 0.8f;

// Spreads the slots evenly around the bar's own origin. With seven slots the middle index is 3, so
// slot 0 lands at (0 - 3) * 0.8 = -2.4, slot 3 at 0 and slot 6 at 2.4. The half-sizes keep the
// defaults of MatchBarSlotLayout.
std::vector<MatchBarSlotLayout> DefaultSlots() {
    std::vector<MatchBarSlotLayout> slots(kDefaultSlotCount);
    for (int i = 0; i < kDefaultSlotCount; ++i)
        slots[size_t(i)].position = {(i - (kDefaultSlotCount - 1) * 0.5f) * kDefaultSlotSpacing, 0.0f, 0.0f};
    return slots;
}

// Fills the layout member by member. The names given to CheckObject and the members read below
// belong together, so a new member has to be added in both places.
void ReadLayout(const Corvane::SO::JsonNode& root, MatchBarLayout& l) {
    using Corvane::SO::ReadMember;
    root.CheckObject({"barPosition", "slots", "extraItemHolder", "holderPointDiff", "matchParticle",
                      "starHitParticle", "slotColor", "extraSlotColor"});
    ReadMember(root, "barPosition", l.barPosition);
    // Without a "slots" member the list stays as it came in. A list that is present replaces it
    // whole, and an empty one is an error, not a request for the default slots.
    if (auto slots = root.Member("slots")) {
        l.slots.assign(slots->ArraySize(), {});
        if (l.slots.empty()) slots->Fail("the bar needs at least one slot");
        for (std::size_t i = 0; i < l.slots.size(); ++i) {
            auto slot = slots->Element(i);
            slot.CheckObject({"position", "boundsExtends"});
            ReadMember(slot, "position", l.slots[i].position);
            ReadMember(slot, "boundsExtends", l.slots[i].boundsExtends);
            // The default half-size of MatchBarSlotLayout has to pass this test too, because the
            // failure is reported on the member and expects it to be present.
            const Vec3 e = l.slots[i].boundsExtends;
            if (e.x <= 0 || e.y <= 0 || e.z <= 0)
                slot.Member("boundsExtends")->Fail("a slot's half-size must be above 0 on every axis");
        }
    }
    ReadMember(root, "extraItemHolder", l.extraItemHolder);
    ReadMember(root, "holderPointDiff", l.holderPointDiff);
    // A null in the file means no effect and becomes an empty name, while a missing member leaves
    // the name that the layout already has.
    if (auto m = root.Member("matchParticle")) l.matchParticle = m->IsNull() ? std::string() : m->AsString();
    if (auto m = root.Member("starHitParticle"))
        l.starHitParticle = m->IsNull() ? std::string() : m->AsString();
    ReadMember(root, "slotColor", l.slotColor);
    ReadMember(root, "extraSlotColor", l.extraSlotColor);
}

// The flat pad that shows where a slot is.
void AddPad(SceneObject& object, Vec3 extents, engine::Rgba color, const std::string& name) {
    auto* pad = object.AddComponent<engine::MeshRenderer>();
    pad->mesh = engine::PrimitiveMesh::Box;
    // The extents are half-sizes, so they are doubled: a half-width of 0.4 gives a pad 0.8 wide.
    // The height of the slot is ignored, since the pad has a fixed thickness of 0.02.
    pad->meshSize = {extents.x * 2.0f, 0.02f, extents.z * 2.0f};
    // A new material per call, so the color of one pad can change without touching the others.
    auto material = std::make_shared<engine::Material>();
    material->name = name;
    material->color = color;
    pad->SetMaterial(material);
}

// Tries the root objects in order and returns the first match, or null when the scene has none.
// Callers have to check for null, because parts of the scene may not be composed.
template <class T>
T* FindInScene(engine::Scene& scene) {
    for (const auto& root : scene.roots())
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

// ---- The abilities ----
// The extra collect tile (a slot under the merge controller's extra tile parent, hidden at every level
// load) and the controller that carries out the ability buttons' presses. The ability buttons are wired
// to the controller where the game panel is composed.
void ComposeAbilities(GameSceneContext& context, Marlune::MatchArea::MatchManager& manager) {
    const MatchBarLayout& layout = context.assets.matchbar.layout;
    const auto& settings = context.assets.matchbar.abilitySettings;
    const Marlune::MatchArea::AbilitySettingsSO defaults;
    auto* merge = FindInScene<GameMechanic::MatchProcessController>(context.scene);
    // Without a merge controller or its extra tile parent the tile is skipped, but the ability
    // controller below is still created.
    if (SceneObject* parent = merge ? merge->extraTileParent.get() : nullptr) {
        SceneObject* tile = engine::CreateObject("ExtraCollectTile", &parent->transform());
        const Vec3 local = settings ? settings->extraCollectTilePosition : defaults.extraCollectTilePosition;
        // The authored position is in the bar's space while the tile hangs under another parent,
        // so it goes through world space. The bar must already stand in its place when this runs.
        tile->transform().setPosition(manager.transform().TransformPoint(local));
        auto* slot = tile->AddComponent<MatchHolderPoint>();
        const Vec3 extents =
            layout.slots.empty() ? MatchBarSlotLayout{}.boundsExtends : layout.slots.back().boundsExtends;
        slot->boundsExtends = extents;
        AddPad(*tile, extents, layout.slotColor, "MatchExtraCollectTile");
    }
    auto* abilities =
        engine::CreateObject("AbilityController")->AddComponent<Marlune::MatchArea::AbilityController>();
    abilities->abilitySettings = settings;
    abilities->matchManager = &manager;
    // WireAbilityButtons picks the controller up from the context and does nothing when it is
    // null, so the match bar has to be composed before the screens.
    context.abilities = abilities;
}

// The fit of the view: it moves the bar (with the extra collect tile) and the enemy grid beyond the
// board and places the camera so that all of it is in view on the current screen.
void ComposeViewFit(GameSceneContext& context, SceneObject& bar) {
    auto* grid = FindInScene<GameMechanic::Grid::GridManager>(context.scene);
    if (!grid) return;
    auto* fit = grid->gameObject().AddComponent<GameMechanic::BoardViewFit>();
    fit->settings = context.assets.board.view;
    // The pitch comes from the board's authored camera angle and must be set after the settings
    // are assigned, or that assignment would overwrite it.
    fit->settings.preferredPitch = context.assets.board.cameraEulerAngles.x;
    fit->gridManager = grid;
    fit->camera = context.mainCamera.GetComponent<engine::Camera>();
    fit->matchBar = &bar.transform();
    if (auto* enemies = FindInScene<GameMechanic::EnemyGenerator>(context.scene))
        fit->enemyGrid = &enemies->transform();
    fit->canvas = context.canvas.GetComponent<engine::Canvas>();
    auto* merge = FindInScene<GameMechanic::MatchProcessController>(context.scene);
    // The follower's offset is the difference of two local positions, so it means something only
    // while both hang in the same space. With the bar at z = -6 and the extra tile parent at z =
    // -5 the offset is 1 along z.
    if (SceneObject* extra = merge ? merge->extraTileParent.get() : nullptr)
        fit->barFollowers.push_back(
            {&extra->transform(), extra->transform().localPosition() - bar.transform().localPosition()});
}

}  // namespace

void RegisterMatchBarTemplates(const GameAssets&) {
    engine::PrefabRegistry::Register("MatchParticle", [](SceneObject& root) {
        root.transform().setPosition({0.0f, 0.4f, 0.0f});
        auto* fx = root.AddComponent<engine::ParticleEffect>();
        fx->main.loop = false;
        fx->main.duration = 0.3f;
        fx->main.startLifetime = 0.5f;
        fx->main.startSpeed = 3.0f;
        fx->main.startSize = 0.15f;
        fx->main.startColor = {1.0f, 1.0f, 0.6f, 1.0f};
        // With no steady rate and no loop, the effect is a single puff: 24 particles at time 0,
        // each living half a second.
        fx->emission.rateOverTime = 0.0f;
        fx->emission.bursts = {{0.0f, 24}};
        // Played by the bar when it is placed, not when it is made.
        fx->main.playOnAwake = false;
    });
}

// The three assets are loaded independently, so a fault in one of them does not keep the others
// from being loaded.
void LoadMatchBarAssets(GameAssets& assets, const std::filesystem::path& assetsDir) {
    const std::string dir = Corvane::SO::AssetFile(assetsDir, "battle");
    if (auto config = Marlune::MatchArea::LoadAnimationsConfig(dir + "/animations_config.json"))
        assets.matchbar.animationsConfig = config;
    // Read into a local first: when the file fails halfway, the layout in the assets stays as it
    // was instead of being half overwritten.
    MatchBarLayout layout;
    if (Corvane::SO::ReadJsonAssetFile(dir + "/match_bar.json",
                                       [&](const Corvane::SO::JsonNode& root) { ReadLayout(root, layout); }))
        assets.matchbar.layout = layout;
    // Runs whether or not the file was read, so the slot list is not empty after this line.
    if (assets.matchbar.layout.slots.empty()) assets.matchbar.layout.slots = DefaultSlots();
    assets.matchbar.abilitySettings = Marlune::MatchArea::LoadAbilitySettings(
        Corvane::SO::AssetFile(assetsDir, "abilities/ability_settings.json"));
}

// Builds the bar from the outside in: the object, its manager, the slots, then the entry point,
// the abilities and the view fit. The merge controller, the grid and the enemies are looked up in
// the scene, so they have to be composed before this.
void ComposeMatchBar(GameSceneContext& context) {
    const MatchBarLayout& layout = context.assets.matchbar.layout;
    // The bar stands with the level: under the merge controller, which places the level before the camera.
    auto* placement = FindInScene<GameMechanic::MatchProcessController>(context.scene);
    // Without a merge controller the bar becomes a root object, and the authored position then
    // counts from the world's origin.
    SceneObject* bar = engine::CreateObject("MatchBar", placement ? &placement->transform() : nullptr);
    bar->transform().setLocalPosition(layout.barPosition);

    auto* manager = bar->AddComponent<Marlune::MatchArea::MatchManager>();
    manager->animationsConfig = context.assets.matchbar.animationsConfig;
    manager->holderPointDiff = layout.holderPointDiff;
    manager->matchParticle = {layout.matchParticle};
    manager->starHitParticle = {layout.starHitParticle};
    // Guarantees at least one slot even when the assets were not loaded; the extra slot's pad
    // below takes its size from the first one.
    const std::vector<MatchBarSlotLayout> slots = layout.slots.empty() ? DefaultSlots() : layout.slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        SceneObject* slotObject =
            engine::CreateObject("MatchHolderPoint " + std::to_string(i), &bar->transform());
        slotObject->transform().setLocalPosition(slots[i].position);
        auto* slot = slotObject->AddComponent<MatchHolderPoint>();
        slot->boundsExtends = slots[i].boundsExtends;
        AddPad(*slotObject, slots[i].boundsExtends, layout.slotColor, "MatchSlot");
        // The manager receives the slots in the order of the layout, so reordering them in the
        // data also reorders them here.
        manager->matchHolderPoints.emplace_back(slot);
    }
    SceneObject* extra = engine::CreateObject("ExtraItemHolder", &bar->transform());
    extra->transform().setLocalPosition(layout.extraItemHolder);
    // The extra holder is a plain position with a pad. Unlike the slots it gets no
    // MatchHolderPoint and is not added to the manager's list.
    AddPad(*extra, slots.front().boundsExtends, layout.extraSlotColor, "MatchExtraSlot");
    manager->extraItemHolder = extra;

    auto* entry =
        engine::CreateObject("MatchGameManager")->AddComponent<Marlune::MatchArea::MatchGameManager>();
    entry->matchManager = manager;
    // Bound after the match manager is set, so whoever gets the entry point from the container
    // finds it complete.
    entry->BindAsService(context.container);

    // The extra collect tile is placed from the bar's transform, so this comes after the bar is
    // positioned and before the view fit, which records the offset of the tile's parent from the
    // bar.
    ComposeAbilities(context, *manager);
    ComposeViewFit(context, *bar);
}

}  // namespace app
