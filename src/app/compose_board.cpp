// Composition of the board: its templates (the tile, the soldier, the spawner, the six blocked-tile
// pieces, the mystery marker and the onboarding hand), their authored values from assets/board/, and the
// board's object in the game scene (see compose.h).
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/compose.h"
#include "battle/animation_controller.h"
#include "battle/health_controller.h"
#include "battle/tile_soldier_attack_controller.h"
#include "battle/tile_soldier_facade.h"
#include "battle/tile_soldier_merge_controller.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/level_item_spawner.h"
#include "board/mysterious_item.h"
#include "board/onborading_controller.h"
#include "board/soldier_spawner.h"
#include "board/tile_item.h"
#include "board/tile_soldier.h"
#include "content/asset_reader.h"
#include "matchbar/match_item.h"
#include "matchbar/soldier_size_helper.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/physics.h"
#include "platform/prefab.h"
#include "platform/render.h"
#include "platform/runtime.h"

namespace app {

namespace {

using Corvane::SO::CloseItemType;
using engine::PrimitiveMesh;
using engine::SceneObject;
using engine::Vec3;
namespace Grid = GameMechanic::Grid;

// Used twice: RegisterBoardTemplates registers a recipe under each name, and LoadBoardAssets
// builds its fallback settings from the same rows. That keeps the fallback from naming a template
// that was never registered. A new shape needs a row here and a look in DefaultBoardLook.
constexpr std::array<std::pair<CloseItemType, const char*>, 6> kBlockedTemplates{{
    {CloseItemType::Square, "CloseSquare"},
    {CloseItemType::Corner, "CloseCorner"},
    {CloseItemType::Side, "CloseSide"},
    {CloseItemType::OneColumnMiddle, "CloseOneColumnMiddle"},
    {CloseItemType::OneColumnSide, "CloseOneColumnSide"},
    {CloseItemType::FullRounded, "CloseFullRounded"},
}};

// The look the board ships with; the authored file may change any of it.
BoardAssets DefaultBoardLook() {
    BoardAssets a;
    a.tile.material = "BoardTile";
    // On a cell of size 1 the slab leaves 0.03 free on each side, which shows as a 0.06 gap
    // between neighbours. Its top lies at 0.05, the height of the default itemSpawnPoint, so items
    // stand on it.
    a.tile.parts = {{PrimitiveMesh::Box, {0, 0, 0}, {0.94f, 0.1f, 0.94f}}};

    a.soldier.ItemRotation = {0, 180, 0};
    a.soldier.ItemOffset = {0, 0.3f, 0};
    a.soldier.IsInteractable = true;
    a.soldier.material = "SoldierDefault";
    // The body and a base ring under it, both in the soldier's colour.
    a.soldier.parts = {{PrimitiveMesh::Capsule, {0, 0.5f, 0}, {0.55f, 1.0f, 0.55f}},
                       {PrimitiveMesh::Cylinder, {0, 0.03f, 0}, {0.86f, 0.06f, 0.86f}}};
    // The body spans 0 to 1 in y (centre 0.5, height 1), so the value at 1.35 stands clear above
    // it.
    a.soldier.labelOffset = {0, 1.35f, 0};
    a.soldier.labelSize = 0.42f;

    a.spawner.ItemOffset = {0, 0.05f, 0};
    a.spawner.material = "BoardSpawner";
    // The block spans 0 to 0.7 in y and reaches z = -0.4. The thinner panel spans z from -0.5 to
    // -0.4, so it sits flush on that face.
    a.spawner.parts = {{PrimitiveMesh::Box, {0, 0.35f, 0}, {0.8f, 0.7f, 0.8f}},
                       {PrimitiveMesh::Box, {0, 0.35f, -0.45f}, {0.5f, 0.5f, 0.1f}}};
    a.spawner.labelOffset = {0, 1.0f, 0};

    // Pieces share one convention at 0 degrees: a straight piece runs along x, an end cap reaches
    // towards +x, a corner joins +x and +z, an edge piece joins -x, +x and -z.
    const float h = 0.5f, c = h / 2;
    // Gives all shapes the same material. Each part is h = 0.5 tall with its centre at c = 0.25,
    // so it spans 0 to 0.5 and rests on the item's origin.
    auto blocked = [&](std::vector<BoardMeshPart> parts) {
        BoardTemplateLook look;
        look.material = "BoardBlocked";
        look.parts = std::move(parts);
        return look;
    };
    // Fills the whole 1 by 1 cell, so neighbouring squares meet without a gap.
    a.blocked[CloseItemType::Square] = blocked({{PrimitiveMesh::Box, {0, c, 0}, {1, h, 1}}});
    // The first box runs from -0.1 to 0.5 in x and the second does the same in z, so the arms end
    // exactly at the +x and +z borders where the next pieces begin.
    a.blocked[CloseItemType::Corner] = blocked({{PrimitiveMesh::Box, {0.2f, c, 0}, {0.6f, h, 0.6f}},
                                                {PrimitiveMesh::Box, {0, c, 0.2f}, {0.6f, h, 0.6f}}});
    // Spans z from -0.5 to 0.3: it touches the -z border and leaves a strip of 0.2 open on the +z
    // side.
    a.blocked[CloseItemType::Side] = blocked({{PrimitiveMesh::Box, {0, c, -0.1f}, {1, h, 0.8f}}});
    a.blocked[CloseItemType::OneColumnMiddle] = blocked({{PrimitiveMesh::Box, {0, c, 0}, {1, h, 0.6f}}});
    // The box reaches the +x border from -0.1, and the cylinder of radius 0.3 rounds off the other
    // end at x = -0.3.
    a.blocked[CloseItemType::OneColumnSide] =
        blocked({{PrimitiveMesh::Box, {0.2f, c, 0}, {0.6f, h, 0.6f}},
                 {PrimitiveMesh::Cylinder, {0, c, 0}, {0.6f, h, 0.6f}}});
    // Stands alone: with a radius of 0.4 it stops 0.1 short of each border.
    a.blocked[CloseItemType::FullRounded] = blocked({{PrimitiveMesh::Cylinder, {0, c, 0}, {0.8f, h, 0.8f}}});

    a.mysteryMarker.ItemOffset = {0, 0.5f, 0};
    a.mysteryMarker.material = "MysteryMarker";
    a.mysteryMarker.parts = {{PrimitiveMesh::Sphere, {0, 0, 0}, {0.7f, 0.7f, 0.7f}}};
    // The sphere's radius is 0.35, so at z = -0.4 the mark floats just in front of its surface
    // instead of inside it.
    a.mysteryMarker.labelOffset = {0, 0, -0.4f};

    a.hand.material = "OnboardingHand";
    a.hand.parts = {{PrimitiveMesh::Cone, {0, 0, 0}, {0.3f, 0.6f, 0.3f}}};
    a.hand.ItemRotation = {180, 0, 0};  // the point faces down at the soldier
    return a;
}

// ---- the authored file ----

using Corvane::SO::JsonNode;
using Corvane::SO::ReadMember;

// Tries each enum value up to and including None. Nothing is returned after the Fail, so Fail must
// not come back to its caller.
PrimitiveMesh ReadMesh(const JsonNode& node) {
    const std::string name = node.AsString();
    for (int i = 0; i <= static_cast<int>(PrimitiveMesh::None); ++i) {
        auto mesh = static_cast<PrimitiveMesh>(i);
        if (name == engine::PrimitiveMeshName(mesh)) return mesh;
    }
    node.Fail("unknown mesh \"" + name +
              "\" (expected Box, Cylinder, Sphere, Capsule, Cone, Plane, Quad or None)");
}

// Overrides only the members present in node; the rest keep the values look came in with. Callers
// therefore pass a look that already holds the defaults.
void ReadLook(const JsonNode& node, BoardTemplateLook& look) {
    node.CheckObject({"ItemScale", "ItemRotation", "ItemOffset", "IsInteractable", "material", "parts",
                      "labelOffset", "labelSize"});
    ReadMember(node, "ItemScale", look.ItemScale);
    ReadMember(node, "ItemRotation", look.ItemRotation);
    ReadMember(node, "ItemOffset", look.ItemOffset);
    ReadMember(node, "IsInteractable", look.IsInteractable);
    ReadMember(node, "material", look.material);
    ReadMember(node, "labelOffset", look.labelOffset);
    ReadMember(node, "labelSize", look.labelSize);
    if (auto parts = node.Member("parts")) {
        // Given parts replace the built-in list as a whole and are not merged by index. A part
        // without a size gets the 1 by 1 by 1 of BoardMeshPart, not the size of the built-in part
        // it displaces, and an empty list leaves the item without a mesh.
        look.parts.clear();
        for (std::size_t i = 0; i < parts->ArraySize(); ++i) {
            JsonNode p = parts->Element(i);
            p.CheckObject({"mesh", "center", "size"});
            BoardMeshPart part;
            if (auto mesh = p.Member("mesh")) part.mesh = ReadMesh(*mesh);
            ReadMember(p, "center", part.center);
            ReadMember(p, "size", part.size);
            look.parts.push_back(part);
        }
    }
}

// Reads every member before checking any, because the limits of pitchMax and fovMax depend on the
// minimums as finally set, whether they came from the file or from the defaults.
void ReadViewFit(const JsonNode& node, GameMechanic::BoardViewFitSettings& v) {
    node.CheckObject({"pitchMin", "pitchMax", "fovMin", "fovMax", "horizonClearance", "topReserve",
                      "bottomReserve", "sideMargin", "barGap", "enemyGap", "itemHeight", "enemyHeight",
                      "groundMargin"});
    ReadMember(node, "pitchMin", v.pitchMin);
    ReadMember(node, "pitchMax", v.pitchMax);
    ReadMember(node, "fovMin", v.fovMin);
    ReadMember(node, "fovMax", v.fovMax);
    ReadMember(node, "horizonClearance", v.horizonClearance);
    ReadMember(node, "topReserve", v.topReserve);
    ReadMember(node, "bottomReserve", v.bottomReserve);
    ReadMember(node, "sideMargin", v.sideMargin);
    ReadMember(node, "barGap", v.barGap);
    ReadMember(node, "enemyGap", v.enemyGap);
    ReadMember(node, "itemHeight", v.itemHeight);
    ReadMember(node, "enemyHeight", v.enemyHeight);
    ReadMember(node, "groundMargin", v.groundMargin);
    auto within = [&](std::string_view name, float value, float lo, float hi) {
        // Phrased as what is accepted, so that NaN, for which both comparisons are false, is
        // rejected as well.
        if (value >= lo && value <= hi) return;
        char text[64];
        std::snprintf(text, sizeof text, "must be from %g to %g", lo, hi);
        // The error points at the member when the file has it. A default can fail too, for example
        // when the file raises only pitchMin above the default pitchMax; the message then goes to
        // the enclosing node and names the value itself.
        if (auto member = node.Member(name)) member->Fail(text);
        node.Fail(std::string(name) + " " + text);
    };
    within("pitchMin", v.pitchMin, 5.0f, 90.0f);
    // The lower limit is the minimum read above: with pitchMin 70, a pitchMax of 60 fails with
    // "must be from 70 to 90".
    within("pitchMax", v.pitchMax, v.pitchMin, 90.0f);
    within("fovMin", v.fovMin, 5.0f, 120.0f);
    within("fovMax", v.fovMax, v.fovMin, 120.0f);
    within("horizonClearance", v.horizonClearance, 0.0f, 60.0f);
    within("topReserve", v.topReserve, 0.0f, 1920.0f);
    within("bottomReserve", v.bottomReserve, 0.0f, 1920.0f);
    within("sideMargin", v.sideMargin, 0.0f, 0.2f);
    within("barGap", v.barGap, 0.0f, 20.0f);
    within("enemyGap", v.enemyGap, 0.0f, 20.0f);
    within("itemHeight", v.itemHeight, 0.0f, 20.0f);
    within("enemyHeight", v.enemyHeight, 0.0f, 20.0f);
    within("groundMargin", v.groundMargin, 0.0f, 100.0f);
}

// Applies the file over the defaults in a, section by section, and throws at the first bad value
// with a partly changed. LoadBoardLook passes a copy for that reason.
void ReadBoardLook(const JsonNode& root, BoardAssets& a) {
    root.CheckObject({"board", "view", "tile", "soldier", "spawner", "blocked", "mysteryMarker", "hand"});
    if (auto board = root.Member("board")) {
        board->CheckObject({"cellSizeSize", "originPositionSize", "camOffset", "cameraEulerAngles"});
        ReadMember(*board, "cellSizeSize", a.cellSizeSize);
        // The negated test also rejects NaN. The default is 1, so a value that fails here came
        // from the file and the member is there to point at.
        if (!(a.cellSizeSize > 0)) board->Member("cellSizeSize")->Fail("a cell needs a size above 0");
        ReadMember(*board, "originPositionSize", a.originPositionSize);
        ReadMember(*board, "camOffset", a.camOffset);
        ReadMember(*board, "cameraEulerAngles", a.cameraEulerAngles);
    }
    if (auto view = root.Member("view")) ReadViewFit(*view, a.view);
    if (auto tile = root.Member("tile")) {
        tile->CheckObject({"colliderCenter", "colliderSize", "itemSpawnPoint", "material", "parts"});
        ReadMember(*tile, "colliderCenter", a.tileColliderCenter);
        ReadMember(*tile, "colliderSize", a.tileColliderSize);
        ReadMember(*tile, "itemSpawnPoint", a.itemSpawnPoint);
        ReadMember(*tile, "material", a.tile.material);
        if (tile->Member("parts")) {
            // Only the look members apply to the tile's slab.
            BoardTemplateLook look = a.tile;
            // Wraps the parts in an object of their own so that ReadLook can parse them like any
            // other look. The tile node itself would not pass its member check, since it holds
            // collider members as well.
            nlohmann::json slab = {{"parts", tile->value()["parts"]}};
            JsonNode slabNode(slab, *tile);
            ReadLook(slabNode, look);
            a.tile.parts = look.parts;
        }
    }
    if (auto n = root.Member("soldier")) ReadLook(*n, a.soldier);
    if (auto n = root.Member("spawner")) ReadLook(*n, a.spawner);
    if (auto n = root.Member("mysteryMarker")) ReadLook(*n, a.mysteryMarker);
    if (auto n = root.Member("hand")) {
        // A shorter list than that of ReadLook, because these are the only values BuildHand uses;
        // a scale or label for the hand is refused instead of being ignored.
        n->CheckObject({"ItemRotation", "material", "parts", "handOffset"});
        ReadMember(*n, "handOffset", a.handOffset);
        BoardTemplateLook look = a.hand;
        nlohmann::json rest = n->value();
        // handOffset has been read above and is not a member ReadLook knows, so it is taken out
        // before the rest is passed on.
        rest.erase("handOffset");
        JsonNode restNode(rest, *n);
        ReadLook(restNode, look);
        a.hand = look;
    }
    if (auto blocked = root.Member("blocked")) {
        // Checked first because items() also walks arrays, where the keys would be indexes rather
        // than shape names.
        if (!blocked->value().is_object()) blocked->Fail("expected an object with one entry per shape");
        for (const auto& [name, _] : blocked->value().items()) {
            auto shape = Corvane::SO::EnumFromName<CloseItemType>(name);
            JsonNode entry = *blocked->Member(name);
            if (!shape) entry.Fail("unknown CloseItemType \"" + name + "\"");
            // Starts from the look this shape already has, so an entry changes only what it names,
            // and shapes not listed keep their built-in look.
            ReadLook(entry, a.blocked[*shape]);
        }
    }
}

// All or nothing: the file is read into a copy, and a is replaced only after the last section was
// accepted. An unreadable document and a rejected value both end in a logged error with a
// untouched, so one bad member discards the whole file's changes.
void LoadBoardLook(BoardAssets& a, const std::string& file) {
    const std::string& source = file;
    std::string reason;
    // Read and parsed once while the level checker keeps its documents.
    std::shared_ptr<const nlohmann::json> doc;
    if (!Corvane::SO::ReadAssetDocument(file, doc, reason)) {
        engine::Log::Error(
            Corvane::SO::FormatAssetMessage(source, "", reason + "; the board keeps its built-in look"));
        return;
    }
    BoardAssets read = a;
    // A rejected value surfaces as an AssetError and must end here, since the Load functions are
    // not to throw.
    try {
        Corvane::SO::ReadSession session(source, true);
        ReadBoardLook(JsonNode(*doc, session), read);
    } catch (const Corvane::SO::AssetError& e) {
        engine::Log::Error(Corvane::SO::FormatAssetMessage(source, e.path,
                                                           e.reason + "; the board keeps its built-in look"));
        return;
    }
    read.levelItemSettings = a.levelItemSettings;
    a = std::move(read);
}

// ---- template building blocks ----

engine::MaterialPtr FindMaterial(const std::string& name) {
    // An empty name is a deliberate "no material" and passes silently, while an unknown one is
    // logged. Both give null, and AddModel then leaves the renderer's material alone.
    if (name.empty()) return nullptr;
    engine::MaterialPtr m = engine::MaterialLibrary::Find(name);
    if (!m)
        engine::Log::Warning("Board templates: no material \"" + name + "\"; the model is drawn without one");
    return m;
}

// The model child: the first part's renderer sits on it, so it is the item's first renderer (outline
// and colour go there) and hiding the model hides the whole item; further parts are its children.
SceneObject* AddModel(SceneObject& root, const BoardTemplateLook& look, const std::string& name = "Model") {
    SceneObject* model = engine::CreateObject(name, &root.transform());
    engine::MaterialPtr material = FindMaterial(look.material);
    // The model object is moved to the first part's centre. Without parts it stays at the origin
    // and carries no renderer, but callers still get an object to attach things to.
    const Vec3 first = look.parts.empty() ? Vec3(0.0f) : look.parts.front().center;
    model->transform().setLocalPosition(first);
    for (size_t i = 0; i < look.parts.size(); ++i) {
        const BoardMeshPart& part = look.parts[i];
        SceneObject* holder = model;
        if (i > 0) {
            holder = engine::CreateObject(name + " part " + std::to_string(i), &model->transform());
            // Further parts are children of the moved model, so the first centre is subtracted.
            // The soldier's ring at 0.03 under a body at 0.5 gets a local y of -0.47 and still
            // ends up at 0.03.
            holder->transform().setLocalPosition(part.center - first);
        }
        auto* r = holder->AddComponent<engine::MeshRenderer>();
        r->mesh = part.mesh;
        r->meshSize = part.size;
        if (material) r->SetMaterial(material);
    }
    return model;
}

// The label hangs on root beside the model, not under it, so hiding or replacing the model leaves
// the text in place.
engine::TextMesh* AddLabel(SceneObject& root, const BoardTemplateLook& look, const std::string& name) {
    SceneObject* label = engine::CreateObject(name, &root.transform());
    label->transform().setLocalPosition(look.labelOffset);
    auto* text = label->AddComponent<engine::TextMesh>();
    text->characterSize = look.labelSize;
    return text;
}

// The values shared by soldier, spawner and blocked pieces. The marker prefab is given by name and
// must match the "MysteryMarker" registration below.
void ApplyItemLook(Grid::TileItem& item, const BoardTemplateLook& look, const GameAssets& assets) {
    item.ItemScale = look.ItemScale;
    item.ItemRotation = look.ItemRotation;
    item.ItemOffset = look.ItemOffset;
    item.IsInteractable = look.IsInteractable;
    item.mysteriousItemPrefab = {"MysteryMarker"};
    item.soldierMaterialSettings = assets.soldierMaterialSettings;
}

// Creates the soldier's full set of components and wires the references between them.
// AuthorSoldierBattleParts runs on the result, finds these components and references, and adds
// only the battle's values.
void BuildSoldier(SceneObject& root, const GameAssets& assets) {
    const BoardTemplateLook& look = assets.board.soldier;
    // The model sits under a point of its own, so that a merged model can take its place there
    // without touching the root or the label.
    SceneObject* spawnPoint = engine::CreateObject("ModelSpawnPoint", &root.transform());
    SceneObject* model = AddModel(*spawnPoint, look);
    auto* animator = model->AddComponent<engine::Animator>();
    engine::TextMesh* label = AddLabel(root, look, "ValueCanvas");

    auto* soldier = root.AddComponent<Grid::TileSoldier>();
    ApplyItemLook(*soldier, look, assets);
    soldier->valueText = label;
    root.AddComponent<Marlune::MatchArea::MatchItem>();
    root.AddComponent<Marlune::MatchArea::SoldierSizeHelper>();
    auto* merge = root.AddComponent<GameMechanic::TileSoldierMergeController>();
    merge->modelSpawnPoint = &spawnPoint->transform();
    merge->defaultModel = model;
    merge->valueCanvas = &label->transform();
    root.AddComponent<GameMechanic::TileSoldierFacade>();
    root.AddComponent<GameMechanic::HealthController>();
    root.AddComponent<GameMechanic::TileSoldierAttackController>();
    root.AddComponent<GameMechanic::AnimationController>()->_animator = animator;
}

void BuildSpawner(SceneObject& root, const GameAssets& assets) {
    const BoardTemplateLook& look = assets.board.spawner;
    AddModel(root, look);
    auto* spawner = root.AddComponent<Grid::SoldierSpawner>();
    ApplyItemLook(*spawner, look, assets);
    spawner->spawnText = AddLabel(root, look, "Counter");
    // Read when the spawner is instantiated. By then LoadBoardAssets has run, and it leaves these
    // settings filled even when the file is missing.
    spawner->levelItemSettings = assets.board.levelItemSettings;
}

void BuildBlocked(SceneObject& root, CloseItemType shape, const GameAssets& assets) {
    // A shape without a look gets an empty one: the piece has no mesh then, but it still exists as
    // an item.
    auto it = assets.board.blocked.find(shape);
    const BoardTemplateLook look = it != assets.board.blocked.end() ? it->second : BoardTemplateLook{};
    AddModel(root, look);
    auto* item = root.AddComponent<Grid::TileItem>();
    ApplyItemLook(*item, look, assets);
    item->IsInteractable = false;  // a blocked piece is never sent away, whatever the file says
}

void BuildTile(SceneObject& root, const GameAssets& assets) {
    const BoardAssets& b = assets.board;
    AddModel(root, b.tile, "Slab");
    auto* box = root.AddComponent<engine::BoxCollider>();
    // The click box is authored apart from the slab. By default it covers the full 1 by 1 cell
    // while the slab is 0.94 wide, so a tap on the gap between two slabs still hits a tile.
    box->center = b.tileColliderCenter;
    box->size = b.tileColliderSize;
    // Items are placed at this anchor, not at the tile's origin, so their height can be changed in
    // the file without moving the slab or the click box.
    SceneObject* anchor = engine::CreateObject("ItemSpawnPoint", &root.transform());
    anchor->transform().setLocalPosition(b.itemSpawnPoint);
    auto* tile = root.AddComponent<Grid::GridTile>();
    tile->itemSpawnPoint = &anchor->transform();
    tile->levelItemSettings = b.levelItemSettings;
}

void BuildMysteryMarker(SceneObject& root, const GameAssets& assets) {
    const BoardTemplateLook& look = assets.board.mysteryMarker;
    AddModel(root, look);
    AddLabel(root, look, "Mark")->text = "?";
    auto* marker = root.AddComponent<Grid::MysteriousItem>();
    // Set one by one because ApplyItemLook takes a TileItem and would also give the marker a
    // marker prefab of its own.
    marker->ItemScale = look.ItemScale;
    marker->ItemRotation = look.ItemRotation;
    marker->ItemOffset = look.ItemOffset;
}

void BuildHand(SceneObject& root, const GameAssets& assets) {
    const BoardTemplateLook& look = assets.board.hand;
    // The hand is its own child: hiding it must not disable the controller that listens for taps.
    SceneObject* hand = engine::CreateObject("Hand", &root.transform());
    SceneObject* model = AddModel(*hand, look);
    // The rotation goes on the model, not on the hand above it. The controller gets the two
    // transforms separately, so placing the hand and moving it for a press do not disturb each
    // other.
    model->transform().setLocalEulerAngles(look.ItemRotation);
    // The hand starts hidden; the controller sits on the root, which stays active.
    hand->SetActive(false);
    auto* controller = root.AddComponent<Grid::OnboradingController>();
    controller->handTransform = &hand->transform();
    controller->pressTransform = &model->transform();
    controller->handOffset = assets.board.handOffset;
}

}  // namespace

// Must run before RegisterBattleTemplates, which looks up "TileSoldier" and wraps it. The recipes
// hold assets by reference, so that object has to outlive the registry's use of them.
void RegisterBoardTemplates(const GameAssets& assets) {
    using engine::PrefabRegistry;
    PrefabRegistry::Register("GridTile", [&assets](SceneObject& root) { BuildTile(root, assets); });
    PrefabRegistry::Register("TileSoldier", [&assets](SceneObject& root) { BuildSoldier(root, assets); });
    PrefabRegistry::Register("SoldierSpawner", [&assets](SceneObject& root) { BuildSpawner(root, assets); });
    for (const auto& [shape, name] : kBlockedTemplates) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        CloseItemType s = shape;
        PrefabRegistry::Register(name, [&assets, s](SceneObject& root) { BuildBlocked(root, s, assets); });
    }
    PrefabRegistry::Register("MysteryMarker",
                             [&assets](SceneObject& root) { BuildMysteryMarker(root, assets); });
    PrefabRegistry::Register("OnboardingHand", [&assets](SceneObject& root) { BuildHand(root, assets); });
    // A tutorial level's scenery: the plain ground with the pointing hand on it.
    PrefabRegistry::Register("TutorialScenery", [&assets](SceneObject& root) {
        // Looked up when the scenery is instantiated, not at registration, so "LevelScenery" may
        // be registered later than this one. If it does not exist, the tutorial gets the hand
        // without the ground.
        if (const auto* ground = PrefabRegistry::Find("LevelScenery")) (*ground)(root);
        BuildHand(*engine::CreateObject("OnboardingHand", &root.transform()), assets);
    });
}

// Resets the board to its defaults first, because LoadBoardLook starts from whatever the board
// holds. Each later step may fail by itself: the looks then stay built in, and the item settings
// fall back to the templates named in this file.
void LoadBoardAssets(GameAssets& assets, const std::filesystem::path& assetsDir) {
    BoardAssets& board = assets.board;
    board = DefaultBoardLook();
    const std::string dir = Corvane::SO::AssetFile(assetsDir, "board");
    // Looks refer to materials by name only, and FindMaterial resolves the names when an item is
    // built, so this just has to happen before the first Instantiate.
    assets.loader->LoadMaterials(dir + "/materials.json");
    LoadBoardLook(board, dir + "/templates.json");
    if (auto settings = assets.loader->LoadLevelItemSettings(dir + "/level_item_settings.json"))
        board.levelItemSettings = settings.asset;
    // Without the file, the board still knows its own templates.
    if (!board.levelItemSettings) {
        auto fallback = std::make_shared<Corvane::SO::LevelItemSettings>();
        fallback->name = "level_item_settings (built in)";
        fallback->LevelItemDataList = {{Corvane::SO::ItemType::Soldier, {"TileSoldier"}},
                                       {Corvane::SO::ItemType::SoldierSpawner, {"SoldierSpawner"}}};
        // Each row gives one entry, such as Corner with "CloseCorner", the same name its recipe is
        // registered under.
        for (const auto& [shape, name] : kBlockedTemplates)
            fallback->LevelCloseItemDataList.push_back({shape, {name}});
        board.levelItemSettings = fallback;
    }
}

void ComposeBoard(GameSceneContext& context) {
    const BoardAssets& b = context.assets.board;
    SceneObject* boardObject = engine::CreateObject("Board");
    // Added before the grid that refers to it; as components wake in creation order, the spawner
    // is awake first.
    auto* spawner = boardObject->AddComponent<Grid::LevelItemSpawner>();
    auto* grid = boardObject->AddComponent<Grid::GridManager>();
    grid->cellSizeSize = b.cellSizeSize;
    grid->originPositionSize = b.originPositionSize;
    grid->gridTilePrefab = {"GridTile"};
    grid->levelItemSpawner = spawner;
    grid->camOffset = b.camOffset;
    // The board places this point; the camera itself looks from behind it, where the view fit puts it.
    SceneObject* placement = engine::CreateObject("BoardCamera");
    // The camera becomes a child of the placement point, so moving that point carries the camera
    // along. Its local position is cleared so that it starts exactly there, with only the authored
    // angles applied.
    context.mainCamera.transform().SetParent(&placement->transform(), false);
    context.mainCamera.transform().setLocalPosition(Vec3(0.0f));
    context.mainCamera.transform().setLocalEulerAngles(b.cameraEulerAngles);
    // The grid is given the placement point, not the camera. ComposeBattle later takes the same
    // transform from the grid as its targetCam, so it has to be set before the battle is composed.
    grid->cameraTransform = &placement->transform();
}

}  // namespace app
