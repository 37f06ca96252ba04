// The desktop window end to end, under a private X server (Xvfb): the game started from a fresh save
// draws level 1 (its board not the clear colour, every soldier colour on it), and a real mouse click
// sent through the X server at an exit-row soldier makes that soldier walk, as the run's trace shows.
// Where the board and the soldier appear on screen is learnt from the same level played headless in
// this process: the window shows the engine's own camera, so both agree.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_host.h"
#include "battle/enemy_base.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_item.h"
#include "content/soldier_material_settings.h"
#include "flow/game_manager.h"
#include "frontend/common/png.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/sdk.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"
#include "screens/corvane_ui_button.h"
#include "support/temp_dir.h"
#include "tools/shared/winning_taps.h"

namespace frontend_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 540, kHeight = 960;

std::optional<fs::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return fs::path(dir) / name;
    return std::nullopt;
}

// A child process with its output in a file.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& output) {
        pid_ = fork();
        if (pid_ == 0) {
            int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status, or none when it is still running after `seconds`.
    std::optional<int> Wait(double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }
    void Signal(int sig) { kill(pid_, sig); }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// A private X server with a screen of exactly the window's size, so that the window sits at (0, 0).
class XServer {
  public:
    bool Start(const fs::path& xvfb, const fs::path& log) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        // Xvfb writes the display number it chose once it accepts clients.
        while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// The X server's test extension, opened on one display: it makes presses the server itself delivers.
// The libraries are loaded at run time so that the suite builds and runs where they are missing.
class XTest {
  public:
    explicit XTest(const std::string& display) {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return;
        auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
        sync_ = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XSync"));
        closeDisplay_ = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
        toKeycode_ =
            reinterpret_cast<unsigned char (*)(Display*, unsigned long)>(dlsym(x11, "XKeysymToKeycode"));
        motion_ = reinterpret_cast<int (*)(Display*, int, int, int, unsigned long)>(
            dlsym(xtst, "XTestFakeMotionEvent"));
        button_ = reinterpret_cast<int (*)(Display*, unsigned, int, unsigned long)>(
            dlsym(xtst, "XTestFakeButtonEvent"));
        key_ = reinterpret_cast<int (*)(Display*, unsigned, int, unsigned long)>(
            dlsym(xtst, "XTestFakeKeyEvent"));
        if (!openDisplay || !sync_ || !closeDisplay_ || !toKeycode_ || !motion_ || !button_ || !key_) return;
        display_ = openDisplay(display.c_str());
    }
    ~XTest() {
        if (display_) closeDisplay_(display_);
    }
    XTest(const XTest&) = delete;
    XTest& operator=(const XTest&) = delete;

    // A press and release of the left button at a root-window point.
    bool Click(int x, int y) {
        if (!display_) return false;
        motion_(display_, -1, x, y, 0);
        sync_(display_, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        button_(display_, 1, 1, 0);
        sync_(display_, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        button_(display_, 1, 0, 0);
        sync_(display_, 0);
        return true;
    }

    // A press and release of the key with this X key symbol (as XK_1 is 0x31).
    bool Key(unsigned long keysym) {
        if (!display_) return false;
        unsigned code = toKeycode_(display_, keysym);
        key_(display_, code, 1, 0);
        sync_(display_, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        key_(display_, code, 0, 0);
        sync_(display_, 0);
        return code != 0;
    }

  private:
    using Display = void;
    Display* display_ = nullptr;
    int (*sync_)(Display*, int) = nullptr;
    int (*closeDisplay_)(Display*) = nullptr;
    unsigned char (*toKeycode_)(Display*, unsigned long) = nullptr;
    int (*motion_)(Display*, int, int, int, unsigned long) = nullptr;
    int (*button_)(Display*, unsigned, int, unsigned long) = nullptr;
    int (*key_)(Display*, unsigned, int, unsigned long) = nullptr;
};

bool XClick(const std::string& display, int x, int y) { return XTest(display).Click(x, y); }
// A click at window pixels, rounded to the nearest pixel.
bool XClick(const std::string& display, engine::Vec2 at) {
    return XClick(display, static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
}
bool XKey(const std::string& display, unsigned long keysym) { return XTest(display).Key(keysym); }

bool HasXTest() { return dlopen("libX11.so.6", RTLD_NOW) && dlopen("libXtst.so.6", RTLD_NOW); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits up to `seconds` for `needle` to stand at least `times` times in the file a running game writes.
bool WaitForText(const fs::path& file, const std::string& needle, size_t times, double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        const std::string text = ReadFile(file);
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos && n < times;
             at = text.find(needle, at + 1))
            ++n;
        if (n >= times) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Plays the shipped game headless in this process (the recording SDK, a save in memory) and puts the
// SDK and the save store back afterwards, whatever `play` finds.
template <typename Play>
bool PlayShippedGame(Play&& play) {
    engine::Log::SetStderrEnabled(false);
    engine::Sdk::ResetToRecording();
    engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
    app::GameHostOptions options;
    options.assetsDir = COUNTERMARCH_SOURCE_ASSETS;
    options.installServices = false;
    bool ok = false;
    {
        app::GameHost host(options);
        host.Start();
        ok = play(host);
        host.Quit();
    }
    engine::Sdk::ResetToRecording();
    engine::SaveStore::SetCurrent(nullptr);
    return ok;
}

// What the window should show, from the same level played headless.
struct Expected {
    float boardLeft = 1e9f, boardRight = -1e9f, boardTop = 1e9f, boardBottom = -1e9f;  // window pixels
    engine::Rgba clear;
    std::vector<engine::Rgba> soldierColors;  // one per colour on the board
    int exitX = -1, exitY = -1;
    engine::Vec2 click{0.0f};  // window pixels of that exit-row soldier's tile
};

std::optional<Expected> PlayHeadless(std::string& why) {
    Expected out;
    const bool played = PlayShippedGame([&](app::GameHost& host) {
        bool ready = host.RunUntil(
            [&] {
                auto* game = host.container().TryResolve<Managers::GameManager>();
                return host.activeSceneIndex() == app::kGameSceneIndex && game &&
                       game->State == Managers::GameState::Playıng &&
                       host.runtime().FindObjectOfType<GameMechanic::EnemyBase>() &&
                       host.runtime().FindObjectOfType<GameMechanic::Grid::GridTile>();
            },
            30.0f);
        if (!ready) {
            why = "the level never started headless";
            return false;
        }
        host.Advance(1.5f);  // the soldiers have risen and the camera has settled
        auto* grid = host.runtime().FindObjectOfType<GameMechanic::Grid::GridManager>();
        engine::Camera* camera = engine::Camera::main();
        if (!grid || !camera || grid->width() == 0) {
            why = "no board or camera";
            return false;
        }
        out.clear = camera->backgroundColor;
        auto toWindow = [](engine::Vec3 s) { return engine::Vec2(s.x, static_cast<float>(kHeight) - s.y); };
        std::set<int> colours;
        for (int y = 0; y < grid->height(); ++y)
            for (int x = 0; x < grid->width(); ++x) {
                GameMechanic::Grid::GridTile* tile = grid->GetGridTile(x, y);
                if (!tile || !tile->collider()) continue;
                engine::Bounds3 b = tile->collider()->bounds();
                for (int corner = 0; corner < 8; ++corner) {
                    engine::Vec3 p = b.center + engine::Vec3((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1,
                                                             (corner & 4) ? 1 : -1) *
                                                    b.extents;
                    engine::Vec2 w = toWindow(camera->WorldToScreenPoint(p));
                    out.boardLeft = std::min(out.boardLeft, w.x);
                    out.boardRight = std::max(out.boardRight, w.x);
                    out.boardTop = std::min(out.boardTop, w.y);
                    out.boardBottom = std::max(out.boardBottom, w.y);
                }
                const bool soldier = tile->tileItem && tile->ItemMaterialID >= 0;
                if (soldier) colours.insert(tile->ItemMaterialID);
                if (soldier && tile->exitTile && tile->hasValidPath && out.exitX < 0) {
                    out.exitX = x;
                    out.exitY = y;
                    out.click = toWindow(camera->WorldToScreenPoint(b.center));
                }
            }
        const auto& table = host.assets().soldierMaterialSettings;
        for (int c : colours)
            if (table && c < static_cast<int>(table->SoldierMaterialDatas.size()) &&
                table->SoldierMaterialDatas[c].Material)
                out.soldierColors.push_back(table->SoldierMaterialDatas[c].Material->color);
        return true;
    });
    if (!played) return std::nullopt;
    if (out.exitX < 0) {
        why = "level 1 has no exit-row soldier that can walk";
        return std::nullopt;
    }
    return out;
}

// Hue in degrees and saturation of a colour.
std::pair<float, float> HueSaturation(float r, float g, float b) {
    float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    if (mx <= 0 || d <= 1e-6f) return {0.0f, 0.0f};
    float h;
    if (mx == r)
        h = std::fmod((g - b) / d, 6.0f);
    else if (mx == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h *= 60.0f;
    if (h < 0) h += 360.0f;
    return {h, d / mx};
}

class DesktopWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        binary = COUNTERMARCH_BINARY;
        auto xvfb = FindProgram("Xvfb");
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
        if (!HasXTest()) GTEST_SKIP() << "the X client libraries are not installed";
        // Tests of this suite may run at the same time (ctest -j): each has its own folder.
        dir = scratch.path();
        Child help({binary, "--help"}, {}, dir / "help.txt");
        ASSERT_EQ(help.Wait(60), 0);
        if (ReadFile(dir / "help.txt").find("--windowed") == std::string::npos)
            GTEST_SKIP() << "this build has no desktop window";
        ASSERT_TRUE(x.Start(*xvfb, dir / "xvfb.log")) << ReadFile(dir / "xvfb.log");
        std::string why;
        expected = PlayHeadless(why);
        ASSERT_TRUE(expected) << why;
    }

    std::vector<std::string> Env() const {
        // The sanitizers' leak check would fail the run over the X and GL libraries' own start-up
        // allocations; the game's memory is checked by the other tests.
        return {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0",
                "COUNTERMARCH_REMOTE_CONFIG=", "COUNTERMARCH_MSAA=0"};
    }
    std::vector<std::string> Args(const std::string& save) const {
        return {binary,
                "--assets",
                COUNTERMARCH_SOURCE_ASSETS,
                "--save",
                (dir / save).string(),
                "--windowed",
                std::to_string(kWidth) + "x" + std::to_string(kHeight)};
    }

    std::string binary;
    test_support::TempDir scratch{"frontend-window"};
    fs::path dir;
    XServer x;
    std::optional<Expected> expected;
};

TEST_F(DesktopWindow, ScreenshotShowsTheBoardInEverySoldierColour) {
    auto args = Args("shot.db");
    args.insert(args.end(), {"--screenshot", (dir / "shot.png").string(), "--after", "1"});
    Child game(args, Env(), dir / "shot.log");
    auto status = game.Wait(240);
    ASSERT_TRUE(status) << "the screenshot run did not end\n" << ReadFile(dir / "shot.log");
    ASSERT_EQ(*status, 0) << ReadFile(dir / "shot.log");

    std::string error;
    auto image = frontend::ReadPngFile((dir / "shot.png").string(), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);

    const Expected& e = *expected;
    const int x0 = std::clamp(static_cast<int>(e.boardLeft), 0, kWidth - 1);
    const int x1 = std::clamp(static_cast<int>(e.boardRight), 0, kWidth - 1);
    const int y0 = std::clamp(static_cast<int>(e.boardTop), 0, kHeight - 1);
    const int y1 = std::clamp(static_cast<int>(e.boardBottom), 0, kHeight - 1);
    ASSERT_GT(x1 - x0, 20);
    ASSERT_GT(y1 - y0, 20);
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const int clearR = byte(e.clear.r), clearG = byte(e.clear.g), clearB = byte(e.clear.b);

    long pixels = 0, clearPixels = 0;
    std::set<uint32_t> distinct;
    std::vector<bool> found(e.soldierColors.size(), false);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            uint32_t p = image->At(x, y);
            int r = static_cast<int>(p >> 24), g = static_cast<int>((p >> 16) & 255),
                b = static_cast<int>((p >> 8) & 255);
            ++pixels;
            if (std::abs(r - clearR) <= 2 && std::abs(g - clearG) <= 2 && std::abs(b - clearB) <= 2)
                ++clearPixels;
            distinct.insert(p);
            auto [h, s] = HueSaturation(r / 255.0f, g / 255.0f, b / 255.0f);
            for (size_t i = 0; i < e.soldierColors.size(); ++i) {
                const engine::Rgba& c = e.soldierColors[i];
                auto [ch, cs] = HueSaturation(c.r, c.g, c.b);
                float dh = std::abs(h - ch);
                dh = std::min(dh, 360.0f - dh);
                if (s > 0.35f && cs > 0.35f && dh < 15.0f) found[i] = true;
            }
        }
    EXPECT_LT(clearPixels, pixels / 2) << "the board area is mostly the clear colour";
    EXPECT_GE(distinct.size(), e.soldierColors.size());
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_TRUE(found[i]) << "soldier colour " << engine::math::ToString(e.soldierColors[i])
                              << " is nowhere on the board";
}

TEST_F(DesktopWindow, MouseClickOnAnExitRowSoldierMakesItWalkAndKeysArrive) {
    auto args = Args("click.db");
    const fs::path trace = dir / "trace.jsonl";
    args.insert(args.end(), {"--trace", trace.string()});
    Child game(args, Env(), dir / "click.log");

    // The board is described in the trace once the soldiers have risen; then the camera has settled too.
    auto waitFor = [&](const std::string& needle, double seconds) {
        return WaitForText(trace, needle, 1, seconds);
    };
    ASSERT_TRUE(waitFor("\"event\":\"tiles\"", 180)) << ReadFile(dir / "click.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    const Expected& e = *expected;
    ASSERT_TRUE(XClick(x.display(), e.click));
    const std::string walk =
        "\"event\":\"walk\",\"x\":" + std::to_string(e.exitX) + ",\"y\":" + std::to_string(e.exitY);
    EXPECT_TRUE(waitFor(walk, 60)) << "no walk of the soldier at (" << e.exitX << ", " << e.exitY
                                   << ") after a click at " << engine::math::ToString(e.click) << "\n"
                                   << ReadFile(trace);

    // Keys reach the game as key events: the haptic test key plays its pattern.
    ASSERT_TRUE(XKey(x.display(), 0x31));
    EXPECT_TRUE(waitFor("Haptic1", 30)) << ReadFile(trace);

    // Closing the window (the SDL quit a terminate signal becomes) ends the game normally.
    game.Signal(SIGTERM);
    auto status = game.Wait(60);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << ReadFile(dir / "click.log");
}

// The first level's winning taps, as the level checker finds them.
std::optional<app::LevelCheck> WinningTaps(std::string& why) {
    const fs::path config = fs::path(COUNTERMARCH_SOURCE_ASSETS) / "config" / "level_config.json";
    std::ifstream in(config);
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_object() || !list.contains("LevelSOList") || list["LevelSOList"].empty()) {
        why = "no level list in " + config.string();
        return std::nullopt;
    }
    app::LevelCheckOptions options;
    options.assetsDir = COUNTERMARCH_SOURCE_ASSETS;
    options.budgetSeconds = 600.0;
    app::LevelCheck check =
        app::CheckLevel(config.parent_path() / list["LevelSOList"][0].get<std::string>(), options);
    if (check.outcome != app::LevelCheck::Outcome::Winnable) {
        why = "level 1 is not winnable: " + check.error;
        return std::nullopt;
    }
    return check;
}

// Window pixels of each tap's tile and of the win panel's next-level button, from the same taps
// played headless.
struct WinPlan {
    std::vector<engine::Vec2> taps;
    engine::Vec2 next{0.0f};
};

std::optional<WinPlan> PlanWin(const app::LevelCheck& check, std::string& why) {
    WinPlan plan;
    const bool planned = PlayShippedGame([&](app::GameHost& host) {
        engine::Runtime& rt = host.runtime();
        bool ok = host.RunUntil(
            [&] { return rt.FindObjectOfType<GameMechanic::Grid::GridTile>() != nullptr; }, 30.0f);
        host.Advance(1.5f);
        auto toWindow = [](engine::Vec3 s) { return engine::Vec2(s.x, static_cast<float>(kHeight) - s.y); };
        for (engine::Int2 t : check.taps) {
            auto* grid = rt.FindObjectOfType<GameMechanic::Grid::GridManager>();
            GameMechanic::Grid::GridTile* tile = grid ? grid->GetGridTile(t.x, t.y) : nullptr;
            engine::Camera* camera = engine::Camera::main();
            if (!tile || !tile->collider() || !camera) {
                why = "no tile " + engine::math::ToString(t);
                ok = false;
                break;
            }
            engine::Vec3 screen = camera->WorldToScreenPoint(tile->collider()->bounds().center);
            plan.taps.push_back(toWindow(screen));
            rt.input().Tap({screen.x, screen.y});
            host.Advance(check.gap);
        }
        engine::Button* next = nullptr;
        ok = ok && host.RunUntil(
                       [&] {
                           auto* c = rt.FindObjectOfType<Corvane::UIViewManager::CorvaneUIButtonNextLevel>();
                           next = c ? c->button.get() : nullptr;
                           return next && next->isActiveAndEnabled() && next->IsInteractable();
                       },
                       30.0f);
        if (ok) {
            host.Advance(1.5f);  // the panel has finished sliding in
            engine::Rect r = next->GetComponent<engine::RectTransform>()->screenRect();
            plan.next = engine::Vec2(r.center().x, static_cast<float>(kHeight) - r.center().y);
        } else if (why.empty()) {
            why = "the win panel's next button never became pressable headless";
        }
        return ok;
    });
    if (!planned) return std::nullopt;
    return plan;
}

TEST_F(DesktopWindow, LevelOneIsWonByMouseAndTheNextButtonStartsLevelTwo) {
    std::string why;
    auto check = WinningTaps(why);
    ASSERT_TRUE(check) << why;
    auto plan = PlanWin(*check, why);
    ASSERT_TRUE(plan) << why;

    auto args = Args("win.db");
    const fs::path trace = dir / "win.jsonl";
    args.insert(args.end(), {"--trace", trace.string()});
    Child game(args, Env(), dir / "win.log");
    auto waitFor = [&](const std::string& needle, size_t times, double seconds) {
        return WaitForText(trace, needle, times, seconds);
    };
    ASSERT_TRUE(waitFor("\"event\":\"tiles\"", 1, 180)) << ReadFile(dir / "win.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    // Each soldier is clicked once the one before has walked, and a tap gap later, as the checker plays.
    for (size_t i = 0; i < plan->taps.size(); ++i) {
        ASSERT_TRUE(XClick(x.display(), plan->taps[i]));
        ASSERT_TRUE(waitFor("\"event\":\"walk\"", i + 1, 60))
            << "tap " << i + 1 << " at " << engine::math::ToString(check->taps[i]) << " did not walk\n"
            << ReadFile(trace);
        std::this_thread::sleep_for(std::chrono::duration<double>(check->gap + 0.3));
    }
    ASSERT_TRUE(waitFor("\"event\":\"level_completed\"", 1, 120)) << ReadFile(trace);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_TRUE(XClick(x.display(), plan->next));
    EXPECT_TRUE(waitFor("\"event\":\"level_started\",\"level\":2", 1, 60)) << ReadFile(trace);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(60), 0);
}

TEST(DesktopWindowWithoutDisplay, SaysHowToPlayHeadlessAndExitsWithTwo) {
    const test_support::TempDir scratch("frontend-nodisplay");
    const fs::path& dir = scratch.path();
    Child help({COUNTERMARCH_BINARY, "--help"}, {}, dir / "help.txt");
    ASSERT_EQ(help.Wait(60), 0);
    if (ReadFile(dir / "help.txt").find("--windowed") == std::string::npos)
        GTEST_SKIP() << "no desktop window";
    // The child loses the display variables by having them set empty.
    Child game(
        {COUNTERMARCH_BINARY, "--assets", COUNTERMARCH_SOURCE_ASSETS, "--save", (dir / "s.db").string()},
        {"DISPLAY=", "WAYLAND_DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"}, dir / "out.txt");
    auto status = game.Wait(60);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 2);
    std::string out = ReadFile(dir / "out.txt");
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("countermarch demo"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

}  // namespace
}  // namespace frontend_test
