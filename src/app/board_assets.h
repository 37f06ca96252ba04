// The loaded assets of the board (tiles, items, spawners, onboarding hand): filled by LoadBoardAssets
// (compose_board.cpp) and read by the board's templates and scene composition. The defaults are the
// authored look, used as they stand when assets/board/templates.json is missing or rejected.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/board_view_fit.h"
#include "content/item_data.h"
#include "content/level_item_settings.h"
#include "platform/math.h"
#include "platform/render.h"

namespace app {

// One primitive of an item's model, in the item's local space.
struct BoardMeshPart {
    engine::PrimitiveMesh mesh = engine::PrimitiveMesh::Box;
    engine::Vec3 center{0.0f};
    engine::Vec3 size{1.0f};
};

// The authored values of one board template.
struct BoardTemplateLook {
    engine::Vec3 ItemScale{1.0f};
    engine::Vec3 ItemRotation{0.0f};
    engine::Vec3 ItemOffset{0.0f};
    bool IsInteractable = false;
    std::string material;  // a name in the material library; its "_OutlineWidth" drives the highlight
    std::vector<BoardMeshPart> parts;
    engine::Vec3 labelOffset{0.0f, 1.2f, 0.0f};  // value label or counter, where the template has one
    float labelSize = 0.5f;
};

struct BoardAssets {
    // Item templates by item type and blocked shape; shared by the tiles and the spawners.
    std::shared_ptr<const Corvane::SO::LevelItemSettings> levelItemSettings;  // none when rejected

    // The board's scene object.
    float cellSizeSize = 1.0f;
    engine::Vec3 originPositionSize{0.0f, 0.0f, 0.0f};
    engine::Vec3 camOffset{0.0f, 0.0f, 0.0f};
    // The fit of the view around the board camera's placement (pitch, field of view, distance, the bar's
    // and the enemies' depth, the ground); the pitch it prefers is cameraEulerAngles.x.
    engine::Vec3 cameraEulerAngles{62.0f, 0.0f, 0.0f};
    GameMechanic::BoardViewFitSettings view;

    // The tile: its click box, the anchor of its item, its own slab.
    engine::Vec3 tileColliderCenter{0.0f, 0.0f, 0.0f};
    engine::Vec3 tileColliderSize{1.0f, 0.1f, 1.0f};
    engine::Vec3 itemSpawnPoint{0.0f, 0.05f, 0.0f};
    BoardTemplateLook tile;

    BoardTemplateLook soldier;
    BoardTemplateLook spawner;
    std::map<Corvane::SO::CloseItemType, BoardTemplateLook> blocked;  // one per shape
    BoardTemplateLook mysteryMarker;
    BoardTemplateLook hand;
    engine::Vec3 handOffset{0.1f, 1.5f, -0.4f};
};

}  // namespace app
