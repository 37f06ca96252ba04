// Games started one after the other while a KeptGameAssets lives share one read of the assets, and
// still play as if each had read them alone: what one game changes as it plays (its level list, the
// blocked cells the board shapes in its level, the material library) never reaches the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "app/kept_game_assets.h"
#include "content/content_loader.h"
#include "content/level_config.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/material.h"
#include "support/fresh_game.h"
#include "tools/sim/sim_runner.h"
#include "tools/sim/sim_session.h"

namespace {

namespace fs = std::filesystem;
using Corvane::SO::GameLevelData;

const fs::path kAssets = COUNTERMARCH_SOURCE_ASSETS;
// Two levels with blocked cells, which the board reshapes as it lays them out.
const fs::path kLevel5 = kAssets / "levels" / "level_005.json";
const fs::path kLevel6 = kAssets / "levels" / "level_006.json";
const char* kLevel5Taps = "0,3 0,2 1,1 2,1 4,1 2,3 0,1 2,0 3,2 1,0 3,3 4,2";

// The blocked shape of every cell, line by line.
std::vector<Corvane::SO::CloseItemType> Shapes(const GameLevelData& level) {
    std::vector<Corvane::SO::CloseItemType> shapes;
    for (const auto& line : level.LevelSoldierDataColumn)
        for (const auto& cell : line.LevelSoldierDataRowList) shapes.push_back(cell.itemData.closeItemType);
    return shapes;
}

std::vector<Corvane::SO::CloseItemType> AuthoredShapes(const fs::path& file) {
    Corvane::SO::ContentLoader loader;
    auto level = loader.LoadGameLevelData(file.string());
    return level ? Shapes(*level.asset) : std::vector<Corvane::SO::CloseItemType>{};
}

struct Played {
    std::vector<std::string> trace;
    // A part of the game's read, held so that its address stays the read's own.
    std::shared_ptr<const Corvane::SO::LevelItemSettings> read;
    std::vector<Corvane::SO::CloseItemType> playedShapes;  // the game's own level once played
    std::vector<Corvane::SO::CloseItemType> loaderShapes;  // the level as the game's loader holds it
};

// Level 5 won twice in one game (the level file loops on itself, so the second board is laid out from
// the level the first one reshaped), traced.
Played PlayLevel5Twice() {
    app::SimOptions options;
    options.assetsDir = kAssets;
    options.levelFile = kLevel5;
    options.realServices = false;
    options.tapGap = 1.5f;
    options.then = app::SimThen::Next;
    options.maxSeconds = 200.0f;
    std::string error;
    auto taps = app::ParseTaps(kLevel5Taps, error);
    Played played;
    app::SimSession session(options, [&](const app::TraceLine& line) { played.trace.emplace_back(line.text); });
    if (!session.Start(error) || !taps) {
        ADD_FAILURE() << error;
        return played;
    }
    app::PlayBoards(session, {*taps, *taps});
    EXPECT_EQ(session.boards(), 2);
    EXPECT_EQ(session.levelsEnded(), 2);
    EXPECT_EQ(session.lastLevelResult(), app::SimResult::Won);
    app::GameHost& host = session.host();
    played.read = host.assets().board.levelItemSettings;
    if (auto* levels = host.container().TryResolve<Marlune::Managers::LevelManager>())
        if (auto level = levels->GetCurrentGameLevelData()) played.playedShapes = Shapes(*level);
    if (auto level = host.assets().loader->LoadGameLevelData(kLevel5.string())) played.loaderShapes = Shapes(*level.asset);
    return played;
}

class KeptGameAssetsTest : public ::testing::Test, private test_support::FreshGame {
  protected:
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::SetStderrEnabled(true); }
};

// The same level played alone, then twice in one scope after a game on another level: one read serves
// the games of the scope, each plays exactly as the game that read everything itself (the same trace,
// event for event), and the level the loader keeps stays as authored while every game reshapes its own.
TEST_F(KeptGameAssetsTest, GamesInOneScopeShareOneReadAndPlayAsIfAlone) {
    const Played alone = PlayLevel5Twice();
    ASSERT_FALSE(alone.trace.empty());
    const auto authored = AuthoredShapes(kLevel5);
    ASSERT_FALSE(authored.empty());
    ASSERT_NE(alone.playedShapes, authored) << "the board reshapes the level's blocked cells as it plays";

    Played first, second;
    std::shared_ptr<const Corvane::SO::LevelItemSettings> sixth;
    {
        app::KeptGameAssets keep;
        {
            app::SimOptions options;
            options.assetsDir = kAssets;
            options.levelFile = kLevel6;
            options.realServices = false;
            app::SimSession other(options, app::TraceSink{});
            std::string error;
            ASSERT_TRUE(other.Start(error)) << error;
            ASSERT_EQ(other.Run(), app::SimSession::Pause::TapDue);
            sixth = other.host().assets().board.levelItemSettings;
        }
        first = PlayLevel5Twice();
        second = PlayLevel5Twice();
    }
    ASSERT_TRUE(alone.read && sixth);
    EXPECT_EQ(first.read, sixth) << "the game on level 6 read the assets for the scope";
    EXPECT_EQ(second.read, first.read);
    EXPECT_NE(alone.read, first.read);

    EXPECT_EQ(first.trace, alone.trace);
    EXPECT_EQ(second.trace, alone.trace);
    EXPECT_EQ(first.playedShapes, alone.playedShapes);
    EXPECT_EQ(second.playedShapes, alone.playedShapes);
    EXPECT_EQ(second.loaderShapes, authored) << "no game reshapes the level the next one reads";

    const Played after = PlayLevel5Twice();
    EXPECT_NE(after.read, first.read) << "with the scope gone, a game reads for itself";
    EXPECT_EQ(after.trace, alone.trace);
}

// A game that puts its level file in place of the shipped list, and a material library emptied
// between two games: the next game still finds the shipped list in the read, plays its own level, and
// has the read's materials; a game on the shipped list reads the assets its own way.
TEST_F(KeptGameAssetsTest, AGamesLevelListAndTheMaterialLibraryDoNotReachTheNextGame) {
    app::KeptGameAssets keep;
    auto start = [](std::optional<fs::path> levelFile) {
        app::GameHostOptions options{.assetsDir = kAssets, .installServices = false};
        options.levelFile = std::move(levelFile);
        auto host = std::make_unique<app::GameHost>(options);
        EXPECT_TRUE(host->Start()) << host->levelError();
        const bool started = host->RunUntil(
            [&] {
                auto* levels = host->container().TryResolve<Marlune::Managers::LevelManager>();
                return levels && levels->GetCurrentGameLevelData();
            },
            10.0f);
        EXPECT_TRUE(started);
        return host;
    };
    auto playing = [](app::GameHost& host) {
        return host.container().TryResolve<Marlune::Managers::LevelManager>()->GetCurrentGameLevelData()->name;
    };

    const app::GameAssets* read = nullptr;
    size_t shipped = 0;
    std::vector<engine::MaterialPtr> materials;
    {
        auto host = start(kLevel6);
        read = &host->assets();
        const auto& list = *host->assets().flow.configInstaller->levelConfig;
        shipped = list.levelPaths.size();
        ASSERT_GT(shipped, 1u);
        EXPECT_EQ(host->container().TryResolve<Corvane::SO::LevelConfig>()->LevelSOList.size(), 1u);
        EXPECT_EQ(playing(*host), "level_006");
        materials = engine::MaterialLibrary::All();
        ASSERT_FALSE(materials.empty());
    }
    engine::MaterialLibrary::Clear();
    {
        auto host = start(kLevel5);
        EXPECT_EQ(&host->assets(), read);
        const auto& list = *host->assets().flow.configInstaller->levelConfig;
        EXPECT_EQ(list.levelPaths.size(), shipped) << "the read keeps the shipped list";
        for (const auto& level : list.LevelSOList) EXPECT_FALSE(level) << "and reads none of its levels";
        EXPECT_EQ(playing(*host), "level_005");
        EXPECT_EQ(engine::MaterialLibrary::All(), materials);
    }
    {
        auto host = start(std::nullopt);
        EXPECT_NE(&host->assets(), read);
        EXPECT_TRUE(host->assets().loadListedLevels);
        EXPECT_EQ(playing(*host), "level_001");
    }
}

}  // namespace
