// The game's entry in a browser page: the composition root (the assets and fonts packed into the page
// at /assets, the save store in the IndexedDB-backed folder /persist) handed to the page's front end.
// With --trace (the page's ?trace=1) the JSON-lines trace of `countermarch sim` goes to the console,
// screen points in CSS pixels from the top-left. countermarch_probe answers the page's tests and tools.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/game_host.h"
#include "battle/enemy_base.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "economy/currency_manager.h"
#include "frontend/common/frame_stats.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "frontend/web/web_haptics.h"
#include "frontend/web/web_page.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/runtime.h"
#include "platform/save/sqlite_save_store.h"
#include "platform/screen.h"
#include "platform/sdk/jsonl_analytics.h"
#include "platform/sdk/sdk.h"
#include "platform/ui_widgets.h"
#include "screens/corvane_ui_button.h"
#include "screens/ui_manager.h"
#include "tools/sim/tile_screen_point.h"
#include "tools/sim/trace_recorder.h"

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kSave = "/persist/save.db";

EM_JS(void, ConsoleLine, (const char* line), { console.log(UTF8ToString(line)); });
EM_JS(void, SyncSaves, (), {
    if (Module["countermarchSyncSaves"]) Module["countermarchSyncSaves"]();
});

app::GameHost* gHost = nullptr;
frontend::FrameStats* gFrames = nullptr;

// Engine screen pixels (device pixels from the bottom-left) as the page's CSS pixels from the top-left.
nlohmann::json CssPoint(engine::Vec2 screen) {
    const float ratio = frontend::PagePixelRatio();
    const float h = static_cast<float>(engine::Screen::height());
    auto round3 = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
    return nlohmann::json::array({round3(screen.x / ratio), round3((h - screen.y) / ratio)});
}

// The trace's screen points (a tap's, and each board cell's) are device pixels from the top-left; the
// page's trace gives them in CSS pixels, as its touches are counted.
void ToCssPoints(app::TraceEvent& node) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "screen" && it->is_array() && it->size() == 2 && it->at(0).is_number()) {
                const float ratio = frontend::PagePixelRatio();
                auto round3 = [](double v) { return std::round(v * 1000.0) / 1000.0; };
                *it = app::TraceEvent::array(
                    {round3(it->at(0).get<double>() / ratio), round3(it->at(1).get<double>() / ratio)});
            } else {
                ToCssPoints(*it);
            }
        }
    } else if (node.is_array()) {
        for (auto& child : node) ToCssPoints(child);
    }
}

bool LevelReady(app::GameHost& host) {
    auto* game = host.container().TryResolve<Managers::GameManager>();
    engine::Runtime& rt = host.runtime();
    return host.activeSceneIndex() == app::kGameSceneIndex && game &&
           game->State == Managers::GameState::Playıng && rt.FindObjectOfType<GameMechanic::EnemyBase>() &&
           rt.FindObjectOfType<GameMechanic::Grid::GridTile>();
}

}  // namespace

// What a test or tool asks the running page, as JSON (null when there is no answer yet):
//   "tile X Y"     the CSS point to touch for board tile (X, Y)
//   "button next"  the CSS point of the win panel's next-level button (or "button retry")
//   "state"        {"level": shown level number, "gold": gold, "ui": interface state, "ready": bool}
//   "frames"       {"count", "median", "p99"}: the page's frame work in milliseconds since the last
//                  "frames reset"
extern "C" EMSCRIPTEN_KEEPALIVE const char* countermarch_probe(const char* query) {
    static std::string answer;
    nlohmann::json out = nullptr;
    const std::string q = query ? query : "";
    if (gHost) {
        engine::Runtime& rt = gHost->runtime();
        int x = 0, y = 0;
        char name[16] = {};
        if (std::sscanf(q.c_str(), "tile %d %d", &x, &y) == 2) {
            auto* grid = rt.FindObjectOfType<GameMechanic::Grid::GridManager>();
            auto* tile = grid ? grid->GetGridTile(x, y) : nullptr;
            if (engine::Camera* camera = engine::Camera::main(); tile && camera) {
                const engine::Vec3 s = app::TileScreenPoint(*tile, *camera);
                out = CssPoint({s.x, s.y});
            }
        } else if (std::sscanf(q.c_str(), "button %15s", name) == 1) {
            engine::Button* button = nullptr;
            if (std::string_view(name) == "next") {
                if (auto* c = rt.FindObjectOfType<Corvane::UIViewManager::CorvaneUIButtonNextLevel>())
                    button = c->button.get();
            } else if (std::string_view(name) == "retry") {
                if (auto* c = rt.FindObjectOfType<Corvane::UIViewManager::CorvaneUIButtonReloadLevel>())
                    button = c->button.get();
            }
            auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
            if (rect && button->isActiveAndEnabled()) out = CssPoint(rect->screenRect().center());
        } else if (q == "state") {
            auto* levels = gHost->container().TryResolve<Marlune::Managers::LevelManager>();
            auto* currency = CurrencySystem::CurrencyManager::InstanceIfAny();
            auto* ui = Managers::UIManager::InstanceIfAny();
            out = {{"level", levels ? levels->levelCounter + 1 : 0},
                   {"gold", currency ? currency->GetAmount(CurrencySystem::CurrencyType::Soft,
                                                           CurrencySystem::SoftCurrencyType::Gold,
                                                           CurrencySystem::HardCurrencyType::Null)
                                     : 0.0f},
                   {"ui", ui ? static_cast<int>(ui->State) : -1},
                   {"ready", LevelReady(*gHost)}};
        } else if (q == "frames" && gFrames) {
            out = {{"count", gFrames->count()}, {"median", gFrames->Median()}, {"p99", gFrames->Percentile(99)}};
        } else if (q == "frames reset") {
            delete gFrames;
            gFrames = new frontend::FrameStats();
            out = true;
        }
    }
    answer = out.dump();
    return answer.c_str();
}

// The page's address gives the options: ?trace=1 is --trace, ?level=NAME is --level NAME (a level file
// of the shipped assets, played alone: for measuring a given level).
int main(int argc, char** argv) {
    bool trace = false;
    std::optional<std::string> level;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--trace") trace = true;
        if (arg == "--level" && i + 1 < argc) level = argv[++i];
    }
    app::GameHostOptions options;
    options.assetsDir = kAssets;
    options.savePath = kSave;
    if (level) {
        // A bare file name of the shipped levels and nothing else: the address is outside input.
        const bool plain = !level->empty() && level->size() < 64 &&
                           level->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-.") == std::string::npos &&
                           level->find("..") == std::string::npos;
        if (plain) {
            options.levelFile = std::string(kAssets) + "/levels/" + *level;
        } else {
            std::fprintf(stderr, "countermarch: ?level= takes a level file name such as level_001.json; playing the levels in order\n");
        }
    }
    // The page lives as long as the tab; the browser calls its frames after main has returned.
    auto* host = new app::GameHost(options);
    gHost = host;

    frontend::PageOptions page;
    page.assetsDir = kAssets;
    page.levelReady = [host] { return LevelReady(*host); };
    page.onLevelReady = [] {
        // From navigation to the first level's board on screen, for the start-up figure.
        EM_ASM({
            window.countermarchBoardMs = performance.now();
            console.log("countermarch: the first level's board is on screen " + Math.round(performance.now()) +
                        " ms after the page began loading");
        });
    };
    if (trace) {
        auto sink = [](const app::TraceLine& line) {
            // Only a line with a screen point is told otherwise on the page.
            if (line.text.find("\"screen\"") == std::string_view::npos) {
                ConsoleLine(std::string(line.text).c_str());
                return;
            }
            app::TraceEvent shown = line.Parse();
            ToCssPoints(shown);
            ConsoleLine(shown.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
        };
        auto* recorder = new app::TraceRecorder(*host, sink, app::TraceRecorder::Listener{});
        recorder->AttachEarly();
        page.afterStart = [host, recorder] {
            recorder->AttachServices(std::make_shared<engine::JsonlAnalytics>(host->analyticsPath()));
        };
        page.afterFrame = [recorder] { recorder->EndFrame(); };
        page.beforePress = [recorder](engine::Vec2 screen) { recorder->PrepareClick(screen); };
    }
    page.timingFrames = [] { return gFrames != nullptr; };
    page.onFrameTime = [](double ms) { gFrames->Add(ms); };

    frontend::DesktopGame game;
    game.runtime = &host->runtime();
    game.start = [host] {
        host->Start();
        engine::Sdk::SetHaptics(std::make_shared<frontend::WebHaptics>());
        // Every commit of the save file is copied to the browser's storage at once.
        if (auto* store = dynamic_cast<engine::SqliteSaveStore*>(&engine::SaveStore::Current()))
            store->SetCommitListener([] { SyncSaves(); });
    };
    game.step = [host](float dt) { host->Step(dt); };
    game.quit = [host] { host->Quit(); };
    return frontend::RunPage(std::move(game), page);
}
