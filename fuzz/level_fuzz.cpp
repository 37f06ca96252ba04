// The level loader with its validation, as the game runs it: the level sits among the shipped assets
// (so it may name the shipped colour and template tables), colour indices are checked against the
// shipped colour table and template names against the registered templates. The loader must give a
// level or one error line, never crash; a level it accepts must keep the shape it promised.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/content_loader.h"
#include "fuzz_support.h"

namespace {

// An open cell of an accepted level is one the board can build: a soldier with a readable value and a
// colour of the table, or a spawner with its data and a bounded queue of such cells.
void CheckCell(const Corvane::SO::ItemData& item, int colours) {
    using Corvane::SO::ItemType;
    if (item.close) return;
    if (item.itemType == ItemType::Soldier) {
        if (!Corvane::SO::ParseSoldierValue(item.soldierData.value)) std::abort();
        if (item.soldierData.materialIndex < 0) std::abort();
        if (colours >= 0 && item.soldierData.materialIndex >= colours) std::abort();
    } else if (item.itemType == ItemType::SoldierSpawner) {
        if (!item.soldierSpawnerData) std::abort();
        const auto& queue = item.soldierSpawnerData->SpawnitemDataList;
        if (queue.size() > static_cast<std::size_t>(Corvane::SO::kMaxSpawnerQueue)) std::abort();
        for (const auto& next : queue) CheckCell(next, colours);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& copy = fuzz::AssetCopy::Get();
    auto swap =
        copy.Replace("levels/fuzz_level.json", std::string_view(reinterpret_cast<const char*>(data), size));
    Corvane::SO::ContentLoader loader;
    auto colours = loader.LoadSoldierMaterialSettings(copy.dir() / "config" / "soldier_materials.json");
    int count = colours ? static_cast<int>(colours.asset->SoldierMaterialDatas.size()) : -1;
    loader.SetContext(Corvane::SO::ContentContext::FromRegistries(count));
    auto level = loader.LoadGameLevelData(copy.dir() / "levels" / "fuzz_level.json");
    if (level.asset == nullptr) {
        if (level.error.empty()) std::abort();  // refused without saying why
        return 0;
    }
    // What every reader of a level relies on.
    const auto& d = *level.asset;
    const int width = d.BoardWidth(), height = d.BoardHeight();
    if (width < 1 || width > Corvane::SO::kMaxBoardSize || height < 1 || height > Corvane::SO::kMaxBoardSize)
        std::abort();
    for (const auto& line : d.LevelSoldierDataColumn) {
        if (static_cast<int>(line.LevelSoldierDataRowList.size()) != width) std::abort();
        for (const auto& cell : line.LevelSoldierDataRowList) CheckCell(cell.itemData, count);
    }
    if (d.EnemyDataColumnList.empty() || d.EnemyDataColumnList.size() > Corvane::SO::kMaxEnemyGridSize)
        std::abort();
    const auto enemyWidth = d.EnemyDataColumnList[0].EnemyDataRowList.size();
    for (const auto& line : d.EnemyDataColumnList)
        if (line.EnemyDataRowList.size() != enemyWidth || enemyWidth == 0) std::abort();
    return 0;
}
