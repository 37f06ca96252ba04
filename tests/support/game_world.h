// What the tests' hand-composed pieces of the game scene share: a fresh engine and game state
// (support/fresh_game.h, as a world's first base), a table of six test colours, the real templates with
// their authored values from assets/, the main camera, and boards drawn as text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/compose.h"
#include "content/game_level_data.h"
#include "core/startup_hooks.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/prefab.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "platform/scene_object.h"
#include "platform/sdk/sdk.h"
#include "support/fresh_game.h"

namespace test_support {

// Six distinct colours, index i named "TestColour<i>", each with the outline property the board drives.
inline std::shared_ptr<Corvane::SO::SoldierMaterialSettings> TestColours() {
    auto colours = std::make_shared<Corvane::SO::SoldierMaterialSettings>();
    for (int i = 0; i < 6; ++i) {
        engine::Material m;
        m.name = "TestColour" + std::to_string(i);
        m.color = engine::Rgba(0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.0f);
        m.floats["_OutlineWidth"] = 0.0f;
        colours->SoldierMaterialDatas.push_back({i, std::make_shared<engine::Material>(m)});
    }
    return colours;
}

// Which subsystems' templates and authored values a world registers.
struct Templates {
    bool board = false;
    bool battle = false;
    bool matchBar = false;
};

// The test colours, then the chosen templates registered and their values read from the shipped assets.
inline void LoadTemplates(app::GameAssets& assets, Templates which) {
    assets.soldierMaterialSettings = TestColours();
    if (which.board) app::RegisterBoardTemplates(assets);
    if (which.battle) app::RegisterBattleTemplates(assets);
    if (which.matchBar) app::RegisterMatchBarTemplates(assets);
    if (which.board) app::LoadBoardAssets(assets, COUNTERMARCH_SOURCE_ASSETS);
    if (which.battle) app::LoadBattleAssets(assets, COUNTERMARCH_SOURCE_ASSETS);
    if (which.matchBar) app::LoadMatchBarAssets(assets, COUNTERMARCH_SOURCE_ASSETS);
}

// The camera the click path casts through.
inline engine::SceneObject* MainCamera() {
    engine::SceneObject* camera = engine::CreateObject("Main Camera");
    camera->setTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    return camera;
}

inline Corvane::SO::ItemData SoldierCell(int colour, const std::string& value = "+1", bool unknown = false) {
    Corvane::SO::ItemData d;
    d.close = false;
    d.itemType = Corvane::SO::ItemType::Soldier;
    d.soldierData.materialIndex = colour;
    d.soldierData.value = value;
    d.soldierData.unknown = unknown;
    return d;
}

inline Corvane::SO::ItemData EmptyCell() {
    Corvane::SO::ItemData d;
    d.close = false;
    d.itemType = Corvane::SO::ItemType::Empty;
    d.soldierData.materialIndex = -1;
    return d;
}

// A record's defaults: a blocked cell.
inline Corvane::SO::ItemData BlockedCell() { return Corvane::SO::ItemData{}; }

// A spawner facing `direction` whose queue holds soldiers of `queueColours`, each of value `value`.
inline Corvane::SO::ItemData SpawnerCell(Corvane::SO::SoldierSpawnerDirection direction,
                                         const std::vector<int>& queueColours,
                                         const std::string& value = "+2") {
    Corvane::SO::ItemData d;
    d.close = false;
    d.itemType = Corvane::SO::ItemType::SoldierSpawner;
    d.soldierData.materialIndex = -1;
    Corvane::SO::SoldierSpawnerData data;
    data.Direction = direction;
    for (int c : queueColours) data.SpawnitemDataList.push_back(SoldierCell(c, value));
    d.soldierSpawnerData = data;
    return d;
}

// Values of a board drawn as text: its soldiers', and those of the soldiers its spawners deliver.
struct BoardValues {
    std::string soldier = "+1";
    std::string delivered = "+2";
};

// Rows from the exit row (first line) down to row 0 (last line). '.' empty, '#' blocked, '0'..'5' a
// soldier of that colour, 'a'..'f' a hidden soldier of colour 0..5, 'v' '>' '^' '<' a spawner feeding
// down, right, up, left whose queue is `queues[{x, y}]` (colours; none: an empty queue). No enemies.
inline std::shared_ptr<Corvane::SO::GameLevelData> TextBoard(
    const std::vector<std::string>& rows, const std::map<std::pair<int, int>, std::vector<int>>& queues = {},
    const BoardValues& values = {}) {
    using Corvane::SO::SoldierSpawnerDirection;
    auto level = std::make_shared<Corvane::SO::GameLevelData>();
    level->name = "test board";
    const int h = static_cast<int>(rows.size());
    level->LevelSoldierDataColumn.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::string& line = rows[static_cast<size_t>(h - 1 - y)];
        auto& cells = level->LevelSoldierDataColumn[static_cast<size_t>(y)].LevelSoldierDataRowList;
        for (int x = 0; x < static_cast<int>(line.size()); ++x) {
            const char c = line[static_cast<size_t>(x)];
            auto spawner = [&](SoldierSpawnerDirection direction) {
                auto it = queues.find({x, y});
                return SpawnerCell(direction, it == queues.end() ? std::vector<int>{} : it->second,
                                   values.delivered);
            };
            Corvane::SO::ItemData d;
            if (c == '.')
                d = EmptyCell();
            else if (c == '#')
                d = BlockedCell();
            else if (c >= '0' && c <= '5')
                d = SoldierCell(c - '0', values.soldier);
            else if (c >= 'a' && c <= 'f')
                d = SoldierCell(c - 'a', values.soldier, true);
            else if (c == 'v')
                d = spawner(SoldierSpawnerDirection::Down);
            else if (c == '>')
                d = spawner(SoldierSpawnerDirection::Right);
            else if (c == '^')
                d = spawner(SoldierSpawnerDirection::Up);
            else if (c == '<')
                d = spawner(SoldierSpawnerDirection::Left);
            else
                ADD_FAILURE() << "unknown cell '" << c << "'";
            cells.push_back({d});
        }
    }
    return level;
}

}  // namespace test_support
