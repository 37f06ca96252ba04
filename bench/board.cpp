// The board's whole-board path check, which runs after every tap and every spawner delivery: the plain
// tile-by-tile search (the reference kept with the board's tests) and the board's own check, side by
// side on a 5 x 7 and a 10 x 10 board with half the tiles holding soldiers. Both refresh the same item
// looks; the soldiers have finished rising before the timing starts, as they have during play.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/board/reference_path_check.h"
#include "app/compose.h"
#include "board/grid_manager.h"
#include "core/startup_hooks.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/prefab.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"

namespace {

using Corvane::SO::ItemData;
using GameMechanic::Grid::GridManager;

// Empty cells get the "+1" too; their type and a materialIndex of -1 mark them as having no
// colour, and the colour passed in is dropped.
ItemData Cell(bool soldier, int colour) {
    ItemData d;
    d.close = false;
    d.itemType = soldier ? Corvane::SO::ItemType::Soldier : Corvane::SO::ItemType::Empty;
    d.soldierData.materialIndex = soldier ? colour : -1;
    d.soldierData.value = "+1";
    return d;
}

// Half the cells hold a soldier, at places drawn from a fixed seed.
std::shared_ptr<Corvane::SO::GameLevelData> HalfFullBoard(int w, int h) {
    // The seed is the same on each call, so the reference run and the board run of one size are
    // timed on the same layout.
    engine::Rng rng(2024);
    std::vector<bool> full(static_cast<size_t>(w * h), false);
    // Only a cell that was still free raises the count, so a repeated draw is tried again. Integer
    // division rounds an odd board down: 5 x 7 has 35 cells and gets 17 soldiers.
    for (int placed = 0; placed < w * h / 2;) {
        int i = rng.Range(0, w * h);
        if (!full[static_cast<size_t>(i)]) full[static_cast<size_t>(i)] = true, ++placed;
    }
    auto level = std::make_shared<Corvane::SO::GameLevelData>();
    // One outer entry per y, each filled with w cells in x order, despite the Column in the name:
    // x = 3, y = 2 on a board 5 wide reads full[13]. A colour is drawn for empty cells as well.
    level->LevelSoldierDataColumn.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            level->LevelSoldierDataColumn[static_cast<size_t>(y)].LevelSoldierDataRowList.push_back(
                {Cell(full[static_cast<size_t>(y * w + x)], rng.Range(0, 6))});
    return level;
}

// The board on its own, as the game scene composes it.
class BenchBoard {
  public:
    BenchBoard(int w, int h) {
        engine::Log::SetStderrEnabled(false);
        Corvane::Core::StartupHooks::RunAll();
        // These registries are shared by the whole process, so what an earlier benchmark
        // registered is cleared before this board adds its own.
        engine::PrefabRegistry::Clear();
        engine::MaterialLibrary::Clear();
        engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
        auto colours = std::make_shared<Corvane::SO::SoldierMaterialSettings>();
        // The ids 0 to 5 match the range HalfFullBoard draws its colours from, so the two counts
        // must change together.
        for (int i = 0; i < 6; ++i) {
            engine::Material m;
            m.name = "BenchColour" + std::to_string(i);
            m.floats["_OutlineWidth"] = 0.0f;
            colours->SoldierMaterialDatas.push_back({i, std::make_shared<engine::Material>(m)});
        }
        assets.soldierMaterialSettings = colours;
        // Templates are registered before the assets load, since the loaders check names against
        // them.
        app::RegisterBoardTemplates(assets);
        app::LoadBoardAssets(assets, COUNTERMARCH_SOURCE_ASSETS);
        engine::SceneObject* managers = engine::CreateObject("Managers");
        managers->AddComponent<Managers::GameManager>();
        levelManager = managers->AddComponent<Marlune::Managers::LevelManager>();
        container.Bind<Marlune::Managers::LevelManager>(levelManager);
        rt.SetContainer(&container);
        engine::SceneObject* camera = engine::CreateObject("Main Camera");
        camera->setTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        engine::SceneObject* canvas = engine::CreateObject("Canvas");
        {
            engine::ConstructionScope scope;
            app::GameSceneContext context{rt.activeScene(), container, assets, uiHooks, *camera, *canvas};
            app::ComposeBoard(context);
        }
        grid = GridManager::I();
        // The level has to be in place before the event fires, so that its listeners find it set.
        levelManager->currentGameLevelData = HalfFullBoard(w, h);
        levelManager->OnLevelLoaded.Invoke();
        rt.Advance(0.5f);
    }
    ~BenchBoard() {
        // Members are destroyed in reverse order, so the container goes before the runtime;
        // detaching it first keeps rt from holding a pointer to a dead container.
        rt.SetContainer(nullptr);
        engine::Log::SetStderrEnabled(true);
    }

    engine::Runtime rt;
    engine::Container container;
    app::GameAssets assets;
    Marlune::Managers::UiHooks uiHooks;
    Marlune::Managers::LevelManager* levelManager = nullptr;
    GridManager* grid = nullptr;
};

// Both benchmarks report this count, so for one board size a differing tilesWithPath shows that
// the two checks disagree.
int TilesWithPath(const GridManager& grid) {
    int n = 0;
    for (int x = 0; x < grid.width(); ++x)
        for (int y = 0; y < grid.height(); ++y) n += grid.GetGridTile(x, y)->hasValidPath ? 1 : 0;
    return n;
}

void RunReference(benchmark::State& state, int w, int h) {
    // The board is built before the loop, which keeps its set-up out of the timing; each iteration
    // then repeats the check on the same board.
    BenchBoard board(w, h);
    board_reference::ReferencePathCheck reference(*board.grid);
    for (auto _ : state) reference.CheckAllTiles();
    state.counters["tilesWithPath"] = TilesWithPath(*board.grid);
}

void RunBoard(benchmark::State& state, int w, int h) {
    BenchBoard board(w, h);
    for (auto _ : state) board.grid->CheckAllTilesForValidPath();
    state.counters["tilesWithPath"] = TilesWithPath(*board.grid);
}

void Reference5x7(benchmark::State& state) { RunReference(state, 5, 7); }
void Reference10x10(benchmark::State& state) { RunReference(state, 10, 10); }
void Board5x7(benchmark::State& state) { RunBoard(state, 5, 7); }
void Board10x10(benchmark::State& state) { RunBoard(state, 10, 10); }

}  // namespace

BENCHMARK(Reference5x7)->Name("WholeBoardCheckReference/5x7")->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference10x10)->Name("WholeBoardCheckReference/10x10")->Unit(benchmark::kMicrosecond);
BENCHMARK(Board5x7)->Name("WholeBoardCheck/5x7")->Unit(benchmark::kMicrosecond);
BENCHMARK(Board10x10)->Name("WholeBoardCheck/10x10")->Unit(benchmark::kMicrosecond);
