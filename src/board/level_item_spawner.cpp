// LevelItemSpawner: the two passes that fill a board, and the shape rules of blocked tiles.
#include "board/level_item_spawner.h"

#include <optional>

#include "board/grid_tile.h"
#include "board/tile_item.h"
#include "core/game_events.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/tween/tweens.h"

namespace GameMechanic::Grid {

using Corvane::SO::CloseItemType;
using Corvane::SO::ItemData;

namespace {

// The neighbour at (x + dx, y + dy) is on the board, holds an item and that item is a blocked piece.
bool Blocked(const GridArray& grid, int x, int y, int dx, int dy) {
    GridTile* tile = grid.At(x + dx, y + dy);
    if (!tile) return false;
    TileItem* item = tile->tileItem.get();
    return item && item->HasItemData() && item->GetItemData().close;
}

// The turns, read from the neighbours as they are when the turn runs. None: the piece keeps 0 degrees.
std::optional<float> OneNeighbourTurn(const GridArray& g, int x, int y) {
    // The order of the tests decides, since the first match returns. On a board with w = 4 and h =
    // 5, tile (3, 2) with a blocked tile below passes the row and corner tests and gets 90; with
    // the blocked tile above it gets -90. The top row gets 90 without a look at its neighbours.
    const int w = g.width, h = g.height;
    if (y == h - 1) return 90.0f;
    if (y == 0 && x == 0) return -90.0f;
    if (y == 0 && x == w - 1) return -90.0f;
    if (x == w - 1 && Blocked(g, x, y, 0, -1)) return 90.0f;
    if (x == w - 1 && Blocked(g, x, y, 0, 1)) return -90.0f;
    if (x == 0 && Blocked(g, x, y, 0, -1)) return 90.0f;
    if (x == 0) return -90.0f;
    // Bottom-row tiles that get this far lie between the corners: blocked on the left gives 180,
    // above gives -90, right gives 0.
    if (y == 0 && Blocked(g, x, y, -1, 0)) return 180.0f;
    if (Blocked(g, x, y, 0, -1)) return 90.0f;
    if (Blocked(g, x, y, 0, 1)) return -90.0f;
    if (y == 0 && Blocked(g, x, y, 1, 0)) return 0.0f;
    // Reached only if neither left, right nor above is blocked when the turn runs.
    if (y == 0) return -90.0f;
    // Left for tiles above the bottom row and below the top one whose blocked neighbour lies to
    // the side.
    return std::nullopt;
}

// Needs an opposite pair: above and below give 90, left and right give 0. Two neighbours at a
// right angle match neither test, so the piece is not turned.
std::optional<float> StraightTurn(const GridArray& g, int x, int y) {
    if (Blocked(g, x, y, 0, 1) && Blocked(g, x, y, 0, -1)) return 90.0f;
    if (Blocked(g, x, y, 1, 0) && Blocked(g, x, y, -1, 0)) return 0.0f;
    return std::nullopt;
}

// Goes by position alone. The corner at (0, 0) is the one without a turn, so its piece stays as it
// was placed.
std::optional<float> CornerTurn(const GridArray& g, int x, int y) {
    const int w = g.width, h = g.height;
    if (x == 0 && y == h - 1) return 90.0f;
    if (x == w - 1 && y == h - 1) return 180.0f;
    if (x == w - 1 && y == 0) return -90.0f;
    return std::nullopt;
}

// Applies its turns one after the other; a later one replaces an earlier one.
void ApplyThreeNeighbourTurns(const GridArray& g, int x, int y, engine::Transform& piece) {
    auto turn = [&](float a) { piece.setEulerAngles(engine::Vec3(0.0f, a, 0.0f)); };
    const int w = g.width;
    // Stands when both sides are blocked as well: tile (2, 0) on a board five wide, blocked left,
    // right and above, ends at 180.
    if (y == 0) turn(180.0f);
    if (x == w - 1 && Blocked(g, x, y, -1, 0)) {
        turn(90.0f);
        return;
    }
    if (x == 0 && Blocked(g, x, y, 1, 0)) {
        turn(-90.0f);
        return;
    }
    // One open side turns the piece, 90 when it is the right and -90 when it is the left. With
    // both sides blocked the open side is above or below, and no further turn is made.
    const bool right = Blocked(g, x, y, 1, 0), left = Blocked(g, x, y, -1, 0);
    if (!right && left)
        turn(90.0f);
    else if (right && !left)
        turn(-90.0f);
}

enum class TurnRule { OneNeighbour, Straight, Corner, ThreeNeighbour };

// 0.01 s later on unscaled time, the tile's current piece is turned by the rule.
void ScheduleTurn(const GridArray& grid, int x, int y, TurnRule rule) {
    // The callback outlives the caller's array reference, so it keeps its own copy of the grid and
    // looks the tile and item up again when it fires. By then the pass has finished, so the rules
    // read the pieces that ended up on the board.
    engine::tween::DelayedCall(
        LevelItemSpawner::kTurnDelay,
        [grid, x, y, rule] {
            GridTile* tile = grid.At(x, y);
            TileItem* item = tile ? tile->tileItem.get() : nullptr;
            if (!item) return;
            engine::Transform& piece = item->transform();
            std::optional<float> angle;
            switch (rule) {
                case TurnRule::OneNeighbour:
                    angle = OneNeighbourTurn(grid, x, y);
                    break;
                case TurnRule::Straight:
                    angle = StraightTurn(grid, x, y);
                    break;
                case TurnRule::Corner:
                    angle = CornerTurn(grid, x, y);
                    break;
                case TurnRule::ThreeNeighbour:
                    ApplyThreeNeighbourTurns(grid, x, y, piece);
                    // This rule has already turned the piece itself, so there is no angle to apply
                    // below.
                    return;
            }
            if (angle) piece.setEulerAngles(engine::Vec3(0.0f, *angle, 0.0f));
        },
        true);
}

}  // namespace

// The manager may be absent; SpawnItems handles the null pointer.
void LevelItemSpawner::Inject(engine::Container& container) {
    _levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
}

void LevelItemSpawner::SpawnItems(const GridArray& gridArray) {
    _gameLevelData = _levelManager ? _levelManager->GetCurrentGameLevelData() : nullptr;
    if (!_gameLevelData) {
        engine::Log::Warning("LevelItemSpawner: no current level; the board stays without items");
    } else {
        // The first pass must be complete before the second, which counts blocked neighbours on
        // all four sides, including tiles later in the loop.
        SpawnTileItems(gridArray);
        SpawnCloseTiles(gridArray);
    }
    // Raised even without level data, so listeners hear of an empty board too.
    Corvane::Core::GameEvents::AfterAllLevelSpawned.Invoke();
}

void LevelItemSpawner::SpawnTileItems(const GridArray& gridArray) {
    auto& columns = _gameLevelData->LevelSoldierDataColumn;
    // The outer list runs along y and the inner one along x, so a cell is addressed as [y][x] but
    // its tile as (x, y).
    for (int y = 0; y < static_cast<int>(columns.size()); ++y) {
        auto& row = columns[static_cast<size_t>(y)].LevelSoldierDataRowList;
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            GridTile* tile = gridArray.At(x, y);
            if (!tile) continue;  // a line longer than the first has no tiles for its extra cells
            tile->SetData(row[static_cast<size_t>(x)].itemData);
        }
    }
}

void LevelItemSpawner::SpawnCloseTiles(const GridArray& gridArray) {
    auto& columns = _gameLevelData->LevelSoldierDataColumn;
    for (int y = 0; y < static_cast<int>(columns.size()); ++y) {
        auto& row = columns[static_cast<size_t>(y)].LevelSoldierDataRowList;
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            GridTile* tile = gridArray.At(x, y);
            TileItem* item = tile ? tile->tileItem.get() : nullptr;
            // Replacing a blocked piece leaves its cell marked close, so the counts do not depend
            // on the visiting order as long as a template is found for each piece.
            if (!item || !item->HasItemData() || !item->GetItemData().close) continue;
            ModifyTileBasedOnCloseCount(gridArray, x, y, CountCloseTiles(gridArray, x, y));
        }
    }
}

int LevelItemSpawner::CountCloseTiles(const GridArray& gridArray, int x, int y) const {
    return static_cast<int>(Blocked(gridArray, x, y, -1, 0)) +
           static_cast<int>(Blocked(gridArray, x, y, 1, 0)) +
           static_cast<int>(Blocked(gridArray, x, y, 0, -1)) +
           static_cast<int>(Blocked(gridArray, x, y, 0, 1));
}

void LevelItemSpawner::ModifyTileBasedOnCloseCount(const GridArray& gridArray, int x, int y, int closeCount) {
    // A reference, not a copy: the chosen shape is written into the level data itself. The indices
    // are unchecked here and rely on the loops in SpawnCloseTiles.
    ItemData& newData = _gameLevelData->LevelSoldierDataColumn[static_cast<size_t>(y)]
                            .LevelSoldierDataRowList[static_cast<size_t>(x)]
                            .itemData;
    switch (closeCount) {
        case 1:
            SetTileForOneNeighbour(gridArray, x, y, newData);
            break;
        case 2:
            SetTileForTwoNeighbour(gridArray, x, y, newData);
            break;
        case 3:
            SetTileForThreeNeighbour(gridArray, x, y, newData);
            break;
        case 4:
            newData.closeItemType = CloseItemType::Square;
            if (GridTile* tile = gridArray.At(x, y)) tile->SetData(newData);
            break;
        // The count runs from 0 to 4, so this is the case of no blocked neighbour. Like the case
        // of four, it needs no turn.
        default:
            SetTileForZeroNeighbour(gridArray, x, y, newData);
            break;
    }
}

void LevelItemSpawner::SetTileForZeroNeighbour(const GridArray& gridArray, int x, int y, ItemData& newData) {
    // The shape is set before SetData, which passes the cell to GetItemPrefab to get the template.
    newData.closeItemType = CloseItemType::FullRounded;
    if (GridTile* tile = gridArray.At(x, y)) tile->SetData(newData);
}

void LevelItemSpawner::SetTileForOneNeighbour(const GridArray& gridArray, int x, int y, ItemData& newData) {
    newData.closeItemType = CloseItemType::OneColumnSide;
    if (GridTile* tile = gridArray.At(x, y)) tile->SetData(newData);
    ScheduleTurn(gridArray, x, y, TurnRule::OneNeighbour);
}

void LevelItemSpawner::SetTileForTwoNeighbour(const GridArray& gridArray, int x, int y, ItemData& newData) {
    const int w = gridArray.width, h = gridArray.height;
    // False just for the board's corners; the neighbours' positions are not consulted. With w = 5
    // and h = 6, (0, 3) is straight because 1 <= 3 <= 4, and (2, 0) because 1 <= 2 <= 3, while (4,
    // 5) fails both ranges and gets the corner piece.
    const bool straight = (1 <= y && y <= h - 2) || (1 <= x && x <= w - 2);
    newData.closeItemType = straight ? CloseItemType::OneColumnMiddle : CloseItemType::Corner;
    if (GridTile* tile = gridArray.At(x, y)) tile->SetData(newData);
    // The same flag picks shape and rule, so a corner piece is never turned by the straight rule.
    ScheduleTurn(gridArray, x, y, straight ? TurnRule::Straight : TurnRule::Corner);
}

void LevelItemSpawner::SetTileForThreeNeighbour(const GridArray& gridArray, int x, int y, ItemData& newData) {
    newData.closeItemType = CloseItemType::Side;
    if (GridTile* tile = gridArray.At(x, y)) tile->SetData(newData);
    ScheduleTurn(gridArray, x, y, TurnRule::ThreeNeighbour);
}

}  // namespace GameMechanic::Grid
