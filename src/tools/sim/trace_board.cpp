/*
 * Reads the live board in two forms: a JSON description for the trace and a compact byte string
 * for comparing boards. Both walk the grid line by line from y = 0 and look at the same tile and
 * item state. A value added to the description must also go into the fingerprint, or a change in
 * it would go unnoticed by a comparison.
 */
#include "tools/sim/trace_board.h"

#include <cmath>
#include <optional>
#include <string>

#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/soldier_spawner.h"
#include "board/tile_item.h"
#include "board/tile_soldier.h"
#include "content/enum_info.h"
#include "platform/camera.h"
#include "tools/sim/tile_screen_point.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace app {

namespace {

using GameMechanic::Grid::GridTile;
using GameMechanic::Grid::SoldierSpawner;
using GameMechanic::Grid::TileItem;
using GameMechanic::Grid::TileSoldier;

void Vector(TraceWriter& out, engine::Vec3 v) {
    out.BeginArray().Value(TraceRound(v.x)).Value(TraceRound(v.y)).Value(TraceRound(v.z)).EndArray();
}

// A turn about the vertical axis in 0 to 360 degrees; a hair below 360 reads as 0.
double Yaw(const engine::Transform& t) {
    // fmod keeps the sign of its first argument: 450 becomes 90, while -90 stays -90 and is lifted
    // to 270 below.
    double yaw = std::fmod(static_cast<double>(t.eulerAngles().y), 360.0);
    if (yaw < 0) yaw += 360.0;
    yaw = TraceRound(yaw);
    return yaw >= 360.0 ? 0.0 : yaw;
}

// The kinds are tried in order, so an item that is both soldier and spawner reads as "soldier" yet
// carries the spawner's label. "shape" follows the item's close flag, not the kind, so a closed
// soldier has one too.
void DescribeTile(TraceWriter& out, const GridTile& tile, const engine::Camera::ScreenProjection* projection) {
    out.BeginObject();
    TileItem* item = tile.tileItem.get();
    auto* soldier = item ? item->GetComponent<TileSoldier>() : nullptr;
    auto* spawner = item ? item->GetComponent<SoldierSpawner>() : nullptr;
    const bool blocked = item && item->HasItemData() && item->GetItemData().close;
    const char* kind = soldier   ? "soldier"
                       : spawner ? "spawner"
                       : blocked ? "blocked"
                       : item    ? "item"
                                 : "empty";
    out.Member("kind", kind);
    out.Member("colour", tile.ItemMaterialID);
    // A spawner's count is the label when an item is both.
    if (spawner && spawner->spawnText)
        out.Member("label", spawner->spawnText->text);
    else if (soldier && soldier->valueText)
        out.Member("label", soldier->valueText->text);
    if (blocked) out.Member("shape", Corvane::SO::EnumName(item->GetItemData().closeItemType));
    if (item) out.Member("yaw", Yaw(item->transform()));
    out.Member("path", tile.hasValidPath);
    if (projection) out.Member("screen", TopLeftScreenPoint(TileScreenPoint(tile, *projection)));
    if (item) {
        engine::MeshRenderer* renderer = item->renderer();
        out.Member("outline", TraceRound(renderer ? renderer->GetFloat("_OutlineWidth", 0.0f) : 0.0f));
    }
    if (soldier) {
        // Raised means the soldier's height matches its own ItemOffset.y to within 0.001; an exact
        // comparison could fail on float error.
        out.Member("raised", std::fabs(soldier->transform().position().y - soldier->ItemOffset.y) < 1e-3f);
        if (soldier->IsHidden()) out.Member("hidden", true);
    }
    out.EndObject();
}

}  // namespace

void DescribeBoard(const GameMechanic::Grid::GridManager& grid, TraceWriter& out) {
    engine::Camera* camera = engine::Camera::main();
    // Worked out once for the whole board. Without a main camera it stays empty: the cells then
    // have no "screen" member and "camera" is null.
    std::optional<engine::Camera::ScreenProjection> projection;
    if (camera) projection = camera->screenProjection();
    out.Key("cells").BeginArray();
    for (int y = 0; y < grid.height(); ++y) {
        out.BeginArray();
        for (int x = 0; x < grid.width(); ++x) {
            if (const GridTile* tile = grid.GetGridTile(x, y))
                DescribeTile(out, *tile, projection ? &*projection : nullptr);
            else
                out.BeginObject().Member("kind", "missing").EndObject();
        }
        out.EndArray();
    }
    out.EndArray();
    out.Key("camera");
    if (camera)
        Vector(out, camera->transform().position());
    else
        out.Value(nullptr);
    out.Key("origin");
    if (const GridTile* origin = grid.GetGridTile(0, 0))
        Vector(out, origin->transform().position());
    else
        out.Value(nullptr);
    out.Member("cell_size", TraceRound(grid.cellSize()));
}

// Uses the raw bytes of values and skips text formatting, so the result is meant for comparing
// within one process, not for reading or storing.
std::string BoardFingerprint(const GameMechanic::Grid::GridManager& grid) {
    std::string f;
    // Only a starting capacity: a 5 by 6 board reserves 30 * 24 + 32 = 752 bytes, and longer
    // labels make the string grow.
    f.reserve(static_cast<size_t>(grid.width() * grid.height()) * 24 + 32);
    auto add = [&f](const auto& value) { f.append(reinterpret_cast<const char*>(&value), sizeof value); };
    // The closing zero byte keeps neighbouring labels apart: without it "1" then "23" would pack
    // the same as "12" then "3".
    auto addText = [&f](const std::string& text) {
        f += text;
        f += '\0';
    };
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            const GridTile* tile = grid.GetGridTile(x, y);
            if (!tile) {
                f += 'm';
                continue;
            }
            TileItem* item = tile->tileItem.get();
            auto* soldier = item ? item->GetComponent<TileSoldier>() : nullptr;
            auto* spawner = item ? item->GetComponent<SoldierSpawner>() : nullptr;
            // "blocked" has no letter of its own, since the close flag added below tells it from a
            // plain item.
            f += soldier ? 's' : spawner ? 'p' : item ? 'i' : 'e';
            add(tile->ItemMaterialID);
            add(tile->hasValidPath);
            if (!item) continue;
            if (item->HasItemData()) {
                add(item->GetItemData().close);
                add(item->GetItemData().closeItemType);
            }
            if (soldier && soldier->valueText) addText(soldier->valueText->text);
            if (spawner && spawner->spawnText) addText(spawner->spawnText->text);
            // Rounded as in the description, so a turn too small to show there does not change the
            // fingerprint.
            add(Yaw(item->transform()));
            engine::MeshRenderer* renderer = item->renderer();
            add(TraceRound(renderer ? renderer->GetFloat("_OutlineWidth", 0.0f) : 0.0f));
            if (soldier) {
                add(std::fabs(soldier->transform().position().y - soldier->ItemOffset.y) < 1e-3f);
                add(soldier->IsHidden());
            }
        }
    // These positions go in unrounded, so a tiny shift can make fingerprints differ while the
    // descriptions agree. That costs an extra description but does not hide a change.
    if (engine::Camera* camera = engine::Camera::main()) add(camera->transform().position());
    if (const GridTile* origin = grid.GetGridTile(0, 0)) add(origin->transform().position());
    add(grid.cellSize());
    return f;
}

}  // namespace app
