// The countermarch executable. Without a subcommand it plays from the boot scene in the desktop window;
// a build without a window boots headless instead: the game scene and the first level, then a summary
// line. Subcommands are the headless tools. The window is a program of its own beside this one
// (countermarch-window, the same entry with the desktop linked in), so that a headless command loads
// none of the desktop's libraries: a window run here hands its whole command line over to it.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_host.h"
#include "app/paths.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "subcommands.h"
#include "tools/level_stats/level_stats_command.h"
#include "tools/make_level/make_level_command.h"
#include "tools/save/save_tool.h"
#include "tools/soak/soak_command.h"

#if COUNTERMARCH_HAVE_SDL
#include <fstream>
#include <memory>

#include "battle/enemy_base.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "desktop_game.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/sdk/jsonl_analytics.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/tile_screen_point.h"
#include "tools/sim/trace_recorder.h"
#endif

namespace {

// What a command printed only counts once it reached standard output: a full disk, /dev/full or a closed
// reader turns a success into a failure, said in one line.
int Delivered(int status) {
    errno = 0;
    std::cout.flush();
    if (std::cout) return status;
    const int err = errno;
    std::cerr << "countermarch: standard output could not be written" << (err ? " (" : "")
              << (err ? std::strerror(err) : "") << (err ? ")" : "") << "\n";
    return status == 0 ? 1 : status;
}

// A build without SDL has no window: boot the game headless and report the level the game scene started
// with (`countermarch demo` plays it).
[[maybe_unused]] int RunHeadlessStart(const std::filesystem::path& assetsDir,
                                      const std::optional<std::string>& savePath,
                                      const std::optional<std::string>& remoteConfig) {
    app::GameHostOptions options;
    options.assetsDir = assetsDir;
    options.savePath = savePath;
    options.remoteConfigPath = remoteConfig;
    app::GameHost host(options);
    host.Start();
    auto* container = &host.container();
    bool started = host.RunUntil(
        [&] {
            auto* game = container->TryResolve<Managers::GameManager>();
            return host.activeSceneIndex() == app::kGameSceneIndex && game &&
                   game->State == Managers::GameState::Playıng;
        },
        10.0f);
    if (!started) {
        std::cerr << "countermarch: the game scene did not start a level\n";
        return 1;
    }
    auto* levels = container->TryResolve<Marlune::Managers::LevelManager>();
    auto level = levels ? levels->GetCurrentGameLevelData() : nullptr;
    std::cout << "level " << (levels ? levels->levelCounter + 1 : 0)
              << " started: " << (level ? level->name : std::string("no level asset"));
    if (level) std::cout << " (" << level->BoardWidth() << " x " << level->BoardHeight() << " board)";
    std::cout << "\nsave file: " << host.savePath().string() << "\n"
              << "(this build has no window: `countermarch demo` plays the first levels, `countermarch save list` "
                 "shows the progress)\n";
    host.Quit();
    return 0;
}

// The command word the command line starts with, when nothing after it could hand the parse back to the
// bare command (a "--" or a "++" does); empty otherwise. Whether it names a command is for the caller.
std::string CommandWordFirst(int argc, char** argv) {
    if (argc < 2 || !argv[1] || argv[1][0] == '\0' || argv[1][0] == '-') return {};
    for (int i = 2; i < argc; ++i)
        if (!argv[i] || std::strcmp(argv[i], "--") == 0 || std::strcmp(argv[i], "++") == 0) return {};
    return argv[1];
}

#if COUNTERMARCH_HAVE_WINDOW
// The options of the window run.
struct WindowArgs {
    std::optional<std::string> windowed;
    std::optional<std::string> screenshot;
    float after = 1.0f;
    int benchFrames = 0;
    std::optional<std::string> trace;
    std::optional<std::string> taps;
    float tapGap = 2.0f;
    std::optional<std::string> level;
};
#endif

#ifdef COUNTERMARCH_WINDOW_PROGRAM
// Runs the window program that sits beside this executable with the same command line (its options
// were checked here already). Returns only when it could not be started: 2, as a window that finds no
// display, so that a caller falls back to the headless game the same way.
int OpenWindowProgram(char** argv) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = argv[0] ? std::filesystem::path(argv[0]) : std::filesystem::path();
    const std::filesystem::path window = self.parent_path() / COUNTERMARCH_WINDOW_PROGRAM;
    std::cout.flush();
    ::execv(window.c_str(), argv);
    const int err = errno;
    std::cerr << "countermarch: the window program \"" << window.string() << "\" could not be started ("
              << std::strerror(err) << "); the headless commands (countermarch --help) work without it\n";
    return 2;
}
#endif

#if COUNTERMARCH_HAVE_SDL

// Plays in the desktop window from the boot scene. The window learns from here when the first level's
// board and enemies exist (for --screenshot and --bench-frames), and a --trace run is observed by the
// same recorder as `countermarch sim`.
int RunWindowed(const std::filesystem::path& assetsDir, const std::optional<std::string>& savePath,
                const std::optional<std::string>& remoteConfig, const WindowArgs& args) {
    frontend::DesktopOptions desktop;
    desktop.assetsDir = assetsDir;
    if (args.windowed) {
        desktop.windowSize = frontend::ParseWindowSize(*args.windowed);
        if (!desktop.windowSize) {
            std::cerr << "countermarch: --windowed wants WIDTHxHEIGHT (64 to 16384 pixels), not \""
                      << *args.windowed << "\"\n";
            return 2;
        }
    }
    std::vector<engine::Int2> taps;
    if (args.taps) {
        std::string error;
        auto parsed = app::ParseTaps(*args.taps, error);
        if (!parsed) {
            std::cerr << "countermarch: --taps: " << error << "\n";
            return 2;
        }
        taps = *parsed;
    }
    desktop.screenshotPath = args.screenshot;
    desktop.screenshotAfter = args.after;
    desktop.benchFrames = std::max(0, args.benchFrames);

    app::GameHostOptions options;
    options.assetsDir = assetsDir;
    options.savePath = savePath;
    options.remoteConfigPath = remoteConfig;
    if (args.level) options.levelFile = *args.level;
    app::GameHost host(options);
    desktop.levelReady = [&host] {
        auto* game = host.container().TryResolve<Managers::GameManager>();
        engine::Runtime& rt = host.runtime();
        return host.activeSceneIndex() == app::kGameSceneIndex && game &&
               game->State == Managers::GameState::Playıng &&
               rt.FindObjectOfType<GameMechanic::EnemyBase>() &&
               rt.FindObjectOfType<GameMechanic::Grid::GridTile>();
    };

    std::ofstream traceFile;
    std::unique_ptr<app::TraceRecorder> recorder;
    if (args.trace) {
        std::ostream* out = &std::cout;
        if (*args.trace != "-") {
            traceFile.open(*args.trace, std::ios::trunc);
            if (!traceFile) {
                std::cerr << "countermarch: cannot write the trace file \"" << *args.trace << "\"\n";
                return 2;
            }
            out = &traceFile;
        }
        app::TraceSink sink = [out](const app::TraceLine& line) {
            const std::string_view row = line.row();
            out->write(row.data(), static_cast<std::streamsize>(row.size()));
            out->flush();  // read while the game runs
        };
        recorder = std::make_unique<app::TraceRecorder>(host, sink, app::TraceRecorder::Listener{});
        recorder->AttachEarly();
        recorder->ReportMissedClicks(true);
        desktop.afterStart = [&] {
            recorder->AttachServices(std::make_shared<engine::JsonlAnalytics>(host.analyticsPath()));
        };
        desktop.afterFrame = [&] { recorder->EndFrame(); };
        desktop.beforePress = [&](engine::Vec2 screen) { recorder->PrepareClick(screen); };
    }
    // A level file that cannot be played leaves the shipped levels in place, and says so.
    auto attach = desktop.afterStart;
    desktop.afterStart = [&, attach] {
        if (attach) attach();
        if (!host.levelError().empty())
            std::cerr << "countermarch: --level: " << host.levelError() << "; the shipped levels are played\n";
    };
    // Scripted taps, as `countermarch sim` makes them: the first 0.5 s after the level is on screen,
    // then one every tap gap, each a click at the middle of the tile's click box.
    size_t nextTap = 0;
    std::optional<double> tapsFrom;
    desktop.onLevelReady = [&] { tapsFrom = host.runtime().time().unscaledTime + 0.5; };
    auto observe = desktop.afterFrame;
    desktop.afterFrame = [&, observe] {
        if (observe) observe();
        if (!tapsFrom || nextTap >= taps.size()) return;
        engine::Runtime& rt = host.runtime();
        if (rt.time().unscaledTime + 1e-6 < *tapsFrom + static_cast<double>(args.tapGap) * nextTap) return;
        const engine::Int2 tile = taps[nextTap++];
        auto* grid = rt.FindObjectOfType<GameMechanic::Grid::GridManager>();
        GameMechanic::Grid::GridTile* target = grid ? grid->GetGridTile(tile.x, tile.y) : nullptr;
        engine::Camera* camera = engine::Camera::main();
        if (!target || !target->collider() || !camera) {
            engine::Log::Warning("No tile (" + std::to_string(tile.x) + ", " + std::to_string(tile.y) +
                                 ") to tap on this board");
            return;
        }
        const engine::Vec3 s = app::TileScreenPoint(*target, *camera);
        if (recorder) recorder->PrepareClick({s.x, s.y});
        rt.input().Tap({s.x, s.y});
    };
    int status = frontend::RunDesktop(host, desktop);
    if (recorder) recorder->Detach();
    if (traceFile.is_open()) {
        errno = 0;
        traceFile.close();
        if (!traceFile) {
            std::cerr << "countermarch: the trace could not be written to \"" << *args.trace << "\" ("
                      << std::strerror(errno != 0 ? errno : EIO) << ")\n";
            if (status == 0) status = 1;
        }
    }
    return status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Countermarch: a puzzle-and-battle game"};
    cli.require_subcommand(0, 1);
    std::optional<std::string> savePath;
    std::optional<std::string> remoteConfig;
    std::optional<std::string> assetsOption;
#if COUNTERMARCH_HAVE_WINDOW
    WindowArgs window;
#endif
    // The options of the bare command (the window run and the headless start), before any command word.
    auto addOwnOptions = [&] {
        cli.add_option("--save", savePath, "save file to use instead of the player's own");
        cli.add_option("--remote-config", remoteConfig,
                       "JSON file of remote option values (else $COUNTERMARCH_REMOTE_CONFIG)");
        cli.add_option("--assets", assetsOption, "assets folder (else $COUNTERMARCH_ASSETS or the shipped one)");
#if COUNTERMARCH_HAVE_WINDOW
        cli.add_option("--windowed", window.windowed, "window size WIDTHxHEIGHT (default 540x960)");
        cli.add_option("--screenshot", window.screenshot,
                       "write a PNG of the window once the first level is on screen, then exit");
        cli.add_option("--after", window.after,
                       "seconds between the level appearing and the screenshot (default 1)")
            ->check(app::SecondsUpTo(app::kMostRunSeconds));
        cli.add_option("--bench-frames", window.benchFrames,
                       "time this many frames once the level is on screen, print the median and 99th percentile");
        cli.add_option("--taps", window.taps, "tap these tiles \"X,Y X,Y ...\" once the level is on screen");
        cli.add_option("--tap-gap", window.tapGap, "game seconds between two taps (default 2)")
            ->check(app::SecondsUpTo(app::kMostTapGapSeconds));
        cli.add_option("--trace", window.trace,
                       "write the JSON-lines trace of the window run to a file (- for stdout)");
        cli.add_option("--level", window.level, "play this level file as the only level (loop from 1)");
#endif
    };

    CLI::App* save = nullptr;
    app::ToolCommands tools;
    app::SoakCommand soak;
    app::LevelStatsCommand levelStats;
    app::MakeLevelCommand makeLevel;
    auto addCommands = [&](const app::CommandFilter& wanted) {
        if (!wanted || wanted("save")) {
            save = cli.add_subcommand("save", "read and edit the save store");
            save->add_option("--save", savePath, "save file");
            // From the command word on nothing is an option: a key or a value may start with "-" ("-inf").
            save->prefix_command();
            save->footer("commands: list | get KEY | set KEY bool|int|float VALUE | erase-all");
        }
        // The headless tools (sim, demo, check-levels) add their own subcommands.
        tools = app::AddToolCommands(cli, wanted);
        soak = app::AddSoakCommand(cli, wanted);
        levelStats = app::AddLevelStatsCommand(cli, wanted);
        makeLevel = app::AddMakeLevelCommand(cli, wanted);
    };

    // A command word right after the program's name, with nothing after it that hands the rest back, leaves
    // the parser only that command's options to read: the bare command's options come before the word, and
    // the other commands cannot follow it (one command per line). Such a line gets only its command built.
    // Every other line gets the whole table, in its one order, for its help or its error.
    const std::string word = CommandWordFirst(argc, argv);
    bool named = false;
    if (!word.empty())
        addCommands([&](std::string_view name) {
            if (name != word) return false;
            named = true;
            return true;
        });
    if (!named) {
        addOwnOptions();
        addCommands({});
    }

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help, or a command line that was refused: once its text is out nothing is left to do, and the
        // tables of every command are not taken apart one by one.
        const int code = cli.exit(e) == 0 ? 0 : 2;
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    if (save && *save) return Delivered(app::RunSaveTool(savePath, save->remaining(), std::cout, std::cerr));
    if (auto status = tools.run()) {
        const int code = Delivered(*status);
        if (*tools.leftStanding) {
            std::cerr.flush();
            std::fflush(nullptr);
            std::_Exit(code);
        }
        return code;
    }
    if (auto status = soak.run()) return Delivered(*status);
    if (auto status = levelStats.run()) return Delivered(*status);
    if (auto status = makeLevel.run()) return Delivered(*status);

    std::optional<std::filesystem::path> assetsDir;
    if (assetsOption)
        assetsDir = *assetsOption;
    else
        assetsDir = app::FindAssetsDir(argc > 0 ? argv[0] : nullptr);
    if (!assetsDir) {
        std::cerr << "countermarch: no assets folder found; pass --assets DIR or set COUNTERMARCH_ASSETS\n";
        return 2;
    }
#if COUNTERMARCH_HAVE_SDL
    return Delivered(RunWindowed(*assetsDir, savePath, remoteConfig, window));
#elif defined(COUNTERMARCH_WINDOW_PROGRAM)
    return OpenWindowProgram(argv);
#else
    return Delivered(RunHeadlessStart(*assetsDir, savePath, remoteConfig));
#endif
}
