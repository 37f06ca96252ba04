// The soak's driver. It plays the real game through the same paths as a player and `countermarch sim`:
// taps are clicks at a tile's screen point through the main camera and the engine's click dispatch
// (first one 0.5 s after the board is built, then one every tap gap), and the end of a level is followed
// 1.5 s later by a press on the next-level or retry button. Its save file is a real one in a folder of
// its own, removed afterwards.
#include "tools/soak/soak_runner.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>

#include "app/game_host.h"
#include "app/paths.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_soldier.h"
#include "content/level_config.h"
#include "core/game_events.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_manager.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"
#include "screens/corvane_ui_button.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/tile_screen_point.h"

namespace app {

namespace fs = std::filesystem;
using Corvane::Core::GameEvents;

// Growth of the peak since the reference level, in percent of the reference: 204800 KiB then and
// 215040 KiB at the end give 100 * 10240 / 204800 = 5. A reference of zero or less gives 0 instead
// of a division by zero.
double SoakReport::growthPercent() const {
    if (peakAtReferenceKiB <= 0) return 0.0;
    return 100.0 * static_cast<double>(peakAtEndKiB - peakAtReferenceKiB) /
           static_cast<double>(peakAtReferenceKiB);
}

// Lost levels, logged errors and checker's orders that did not win do not fail the soak; they are
// only printed. Growth of exactly the limit still passes.
bool SoakReport::Passed() const {
    return crashes == 0 && stalled == 0 && countMismatches == 0 &&
           (!memoryJudged || growthPercent() <= kMaxGrowthPercent);
}

// Tells whether the peak memory may decide the result, from the build and, in a sanitizer build,
// the options text. GCC announces the sanitizer by a macro of its own and Clang through
// __has_feature, hence the two tests. A null text counts as no options.
bool MemoryGrowthIsJudged(const char* sanitizerOptions) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr bool kSanitized = true;
#else
    constexpr bool kSanitized = false;
#endif
#else
    constexpr bool kSanitized = false;
#endif
    if (!kSanitized) return true;
    // The sanitizer holds freed memory back in a quarantine that fills as the run goes on: the peak then
    // grows whatever the game keeps. Only with the quarantine off does the peak tell of the game.
    const std::string options = sanitizerOptions ? sanitizerOptions : "";
    // Cuts the text at colons, spaces and commas and compares whole pieces, so that
    // quarantine_size_mb=0 is not found inside a longer value. In
    // "detect_leaks=0:quarantine_size_mb=0" the pieces start at 0 and 15, and the second one
    // matches.
    size_t start = 0;
    // The start may equal the length, for an empty text or after a trailing separator: compare
    // accepts that position and sees an empty piece. The last piece moves the start one past the
    // length, which ends the loop.
    while (start <= options.size()) {
        size_t end = options.find_first_of(": ,", start);
        if (end == std::string::npos) end = options.size();
        if (options.compare(start, end - start, "quarantine_size_mb=0") == 0) return true;
        start = end + 1;
    }
    return false;
}

namespace {

// The game is stepped by this fixed frame time, so the soak's delays and limits are counted in
// game frames and do not depend on how fast the machine runs.
constexpr double kFramesPerSecond = 60.0;
constexpr double kFirstTapDelay = 0.5;
constexpr double kEndDelay = 1.5;
// After the checker's last tap the level is left to finish on its own this long before random taps
// take over (a checker's order ends in a win without further taps).
constexpr double kQuietAfterSolution = 30.0;
// A press that leads to no new board within this long means the game stopped answering.
constexpr double kBoardTimeout = 60.0;

// Rounds to the nearest frame, for times that are not negative: 0.5 s gives 30, and 0.33 s gives
// 19.8 + 0.5 = 20.3, cut to 20.
long Frames(double seconds) { return static_cast<long>(seconds * kFramesPerSecond + 0.5); }

// The highest resident size of the process so far, which Linux gives in KiB. It never falls, so it
// also holds whatever was used before the soak began.
long PeakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Resident memory now, from /proc (0 where it cannot be read).
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    // The first two fields of statm are the total and the resident size, both in pages; the first
    // is read only to get past it.
    long sizePages = 0, residentPages = 0;
    if (!(statm >> sizePages >> residentPages)) return 0;
    // Pages to KiB: with pages of 4096 bytes, 2560 pages are 2560 * 4 = 10240 KiB.
    return residentPages * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Hears the analytics level events, which mark a level's end exactly once, and keeps nothing.
class SoakAnalytics : public engine::IAnalytics {
  public:
    explicit SoakAnalytics(std::function<void(bool won)> onEnd) : onEnd_(std::move(onEnd)) {}
    void LevelStarted(int) override {}
    void LevelCompleted(int) override { onEnd_(true); }
    void LevelFailed(int) override { onEnd_(false); }
    void CustomEvent(const std::string&, const engine::AnalyticsParams&) override {}

  private:
    std::function<void(bool)> onEnd_;
};

// How a board was reached. It is half of the key under which CheckCounts remembers a level's
// counts, since the same level may hold other objects when entered another way.
enum class Entry { Boot, Next, Retry };
const char* EntryName(Entry e) { return e == Entry::Boot ? "start" : e == Entry::Next ? "next" : "retry"; }

// Drives one run as a small state machine clocked by the game's frame counter. While levelRunning_
// is set a board is in play; while endFrame_ is not negative an ended level waits for its button
// press; with neither, the soak has been waiting for a board since waitingSince_. The game's
// events change these through OnBoard and OnLevelEnded, and Play's loop acts on them between
// steps.
class Soak {
  public:
    Soak(const SoakOptions& options, std::ostream& progress)
        : options_(options), progress_(progress), rng_(options.seed) {}

    SoakReport Run() {
        // The level whose memory the end is compared with, late enough for first-time loading to
        // be over in a long run: 1000 levels give 100, 50 give 25, and 1 gives max(1, 0) = 1.
        report_.referenceLevel = options_.levels >= 200 ? 100 : std::max(1, options_.levels / 2);
        const auto wallStart = std::chrono::steady_clock::now();
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "countermarch-soak-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern must be a writable string; afterwards
        // it holds the name of the folder made.
        if (ec || !::mkdtemp(pattern.data())) {
            report_.crashes = 1;
            report_.crash = "cannot make a folder for the save file";
            return report_;
        }
        const fs::path dir = pattern;
        engine::Log::SetStderrEnabled(false);
        const int sink = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) {
                // The count goes up for each error, but only the first one's text is kept.
                if (report_.errorLines++ == 0) report_.firstError = text;
            } else if (level == engine::LogLevel::Warning) {
                ++report_.warningLines;
                // A bounded tally: the soak must not grow by what it watches.
                auto it = warnings_.find(text);
                // Once 256 different texts are held a new one is not stored and is seen as 0
                // times, so it cannot become the most frequent. It still counts in warningLines.
                if (it == warnings_.end() && warnings_.size() < 256) it = warnings_.emplace(text, 0).first;
                const int seen = it == warnings_.end() ? 0 : ++it->second;
                // On a tie the text that reached the count first stays.
                if (seen > report_.commonWarningCount) {
                    report_.commonWarningCount = seen;
                    report_.commonWarning = text;
                }
            }
        });
        // An exception from the game counts as a crash but does not skip the clean-up below, and
        // the report keeps what was counted up to then.
        try {
            Play(dir);
        } catch (const std::exception& e) {
            report_.crashes = 1;
            report_.crash = e.what();
        }
        // The order matters: the host goes first, so that what it logs on its way out is still
        // counted; then the sink, which holds a pointer to this object; and the save folder last,
        // once the host using it is gone.
        host_.reset();
        engine::Log::RemoveSink(sink);
        engine::Log::SetStderrEnabled(true);
        fs::remove_all(dir, ec);
        report_.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return report_;
    }

  private:
    void Play(const fs::path& dir) {
        GameHostOptions hostOptions;
        hostOptions.assetsDir = options_.assetsDir;
        if (hostOptions.assetsDir.empty())
            if (auto shipped = FindAssetsDir(nullptr)) hostOptions.assetsDir = *shipped;
        hostOptions.savePath = (dir / "save.db").string();
        hostOptions.remoteConfigPath = "";  // the authored options only, whatever the environment says
        hostOptions.seed = options_.seed;
        hostOptions.levelConfigFile = options_.levelConfigFile;
        host_ = std::make_unique<GameHost>(hostOptions);
        // Subscribed before Start, so that a board built while the host starts is heard too.
        const int boardId = GameEvents::AfterAllLevelSpawned.AddListener([this] { OnBoard(); });
        // The won and lost events only stop further taps. The level is counted when the analytics
        // event reaches OnLevelEnded.
        const int wonId = GameEvents::GameSuccessEvent.AddListener([this] { decided_ = true; });
        const int lostId = GameEvents::GameFailedEvent.AddListener([this] { decided_ = true; });
        // Removes the listeners on each way out of Play, a failed start and an exception included:
        // they hold a pointer to this Soak, while the events are static and outlive it.
        struct Unsubscribe {
            int board, won, lost;
            ~Unsubscribe() {
                GameEvents::AfterAllLevelSpawned.RemoveListener(board);
                GameEvents::GameSuccessEvent.RemoveListener(won);
                GameEvents::GameFailedEvent.RemoveListener(lost);
            }
        } unsubscribe{boardId, wonId, lostId};

        if (!host_->Start()) {
            report_.crashes = 1;
            report_.crash = host_->levelError();
            return;
        }
        // After Start: the host installed its own analytics back end, which this one replaces.
        engine::Sdk::SetAnalytics(std::make_shared<SoakAnalytics>([this](bool won) { OnLevelEnded(won); }));
        waitingSince_ = Frame();

        // Abandon, TapDue and Press each step the game by one frame themselves, hence the continue
        // after them: whichever branch a pass takes, the game moves one frame, except for the
        // break.
        while (report_.played < options_.levels) {
            const long frame = Frame();
            // Counted from the building of the board. It also catches a level that was decided but
            // whose end was never reported, since levelRunning_ is still set then.
            if (levelRunning_ && frame - boardFrame_ > Frames(options_.levelLimitSeconds)) {
                Abandon();
                continue;
            }
            // Neither playing nor pausing before a press: the start or the last press has led to
            // nothing yet. The limit is 60 * 60 = 3600 frames, and Press starts the wait afresh.
            if (!levelRunning_ && endFrame_ < 0 && frame - waitingSince_ > Frames(kBoardTimeout)) {
                report_.crashes = 1;
                report_.crash = "no board was built " + std::to_string(static_cast<int>(kBoardTimeout)) +
                                " s after level " + std::to_string(report_.played) + " ended";
                break;
            }
            // One frame early, because Tap itself runs the step that handles the click: for a
            // board built at frame 100 the first tap is due at 130, and TapDue is called at frame
            // 129.
            if (levelRunning_ && !decided_ && frame + 1 >= nextTapFrame_) {
                TapDue();
                continue;
            }
            if (endFrame_ >= 0 && frame >= endFrame_ + Frames(kEndDelay)) {
                // Cleared before the press, so that an ended level gets one press only and the
                // wait for a new board can run out.
                endFrame_ = -1;
                Press(lastWon_ ? Entry::Next : Entry::Retry);
                continue;
            }
            host_->Step(static_cast<float>(1.0 / kFramesPerSecond));
        }
        // Read while the host still runs. A failed start or an exception never gets here, so the
        // report then keeps its initial game time.
        report_.gameSeconds = host_->runtime().time().unscaledTime;
        host_->Quit();
    }

    long Frame() const { return host_->runtime().time().frameCount; }

    // Starts a level: resets all that belongs to one board and chooses between the checker's order
    // and random taps. The first tap is set from the frame in which the board was spawned.
    void OnBoard() {
        boardFrame_ = Frame();
        levelRunning_ = true;
        decided_ = false;
        tapIndex_ = 0;
        auto* levels = host_->container().TryResolve<Marlune::Managers::LevelManager>();
        // Counted from 0, and used to look up the solution, the level path and the remembered
        // counts; messages print it plus one. Without a level manager it is -1.
        listIndex_ = levels ? levels->prevLoadedLevelIndex : -1;
        // Level numbers of the soak count from 1: odd ones take the checker's order when it has one.
        const bool odd = (report_.played + 1) % 2 == 1;
        auto it = options_.solutions.find(listIndex_);
        // Points into the caller's options, which have to stay unchanged while the soak runs. An
        // even level, or one the checker has no order for, gets null and with it random taps.
        solution_ = odd && it != options_.solutions.end() ? &it->second : nullptr;
        gap_ = solution_ ? solution_->gap : options_.randomTapGap;
        scheduleStart_ = boardFrame_;
        scheduleDelay_ = kFirstTapDelay;
        scheduleIndex_ = 0;
        levelTaps_.clear();
        nextTapFrame_ = boardFrame_ + Frames(kFirstTapDelay);
    }

    void OnLevelEnded(bool won) {
        // An end reported twice, or after the level was abandoned, is dropped here, so that a
        // board adds at most one to played.
        if (!levelRunning_) return;
        levelRunning_ = false;
        lastWon_ = won;
        endFrame_ = Frame();
        ++report_.played;
        ++(won ? report_.won : report_.lost);
        if (solution_) {
            ++report_.checkerPlayed;
            if (won) ++report_.checkerWon;
        } else {
            ++report_.randomPlayed;
            if (won) ++report_.randomWon;
        }
        const long peak = PeakResidentKiB();
        const long resident = ResidentKiB();
        if (report_.played == report_.referenceLevel) {
            report_.peakAtReferenceKiB = peak;
            report_.residentAtReferenceKiB = resident;
        }
        // Overwritten at each level's end, so that the last level played leaves the final figures
        // even when the run stops early.
        report_.peakAtEndKiB = peak;
        report_.residentAtEndKiB = resident;
        // A progressEvery of zero or less turns the progress lines off, and the test also keeps
        // the remainder from dividing by zero.
        if (options_.progressEvery > 0 && report_.played % options_.progressEvery == 0) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "level %d: %d won, %d lost; %zu objects, %zu tweens; peak %.1f MiB\n",
                          report_.played, report_.won, report_.lost, host_->runtime().liveObjectCount(),
                          host_->runtime().tweens().activeCount(), static_cast<double>(peak) / 1024.0);
            progress_ << line << std::flush;
        }
    }

    // A level that never ends is counted and left through the retry path.
    void Abandon() {
        // Cleared before Press steps the game, so that a late end of this level is not counted as
        // well.
        levelRunning_ = false;
        // Described before played goes up, since the text numbers the level as played + 1. Only
        // the first stall is described.
        if (report_.stalled == 0) report_.firstAbandoned = DescribeStall();
        ++report_.stalled;
        // An abandoned level counts as played but neither won nor lost, so played is the sum of
        // won, lost and stalled.
        ++report_.played;
        report_.peakAtEndKiB = PeakResidentKiB();
        report_.residentAtEndKiB = ResidentKiB();
        Press(Entry::Retry);
    }

    // What a level that never ends left on the board and in the bar.
    std::string DescribeStall() {
        auto& runtime = host_->runtime();
        std::string text = "level " + std::to_string(report_.played + 1) + " (list position " +
                           std::to_string(listIndex_ + 1) + ", " + (solution_ ? "checker's" : "random") +
                           " taps, " + std::to_string(tapIndex_) + " made): ";
        if (auto* grid = runtime.FindObjectOfType<GameMechanic::Grid::GridManager>()) {
            // The two counts tell a level that still had moves from one where no soldier could
            // walk.
            int items = 0, walkable = 0;
            for (int y = 0; y < grid->height(); ++y)
                for (int x = 0; x < grid->width(); ++x)
                    if (auto* tile = grid->GetGridTile(x, y);
                        tile && dynamic_cast<GameMechanic::Grid::TileSoldier*>(tile->tileItem.get())) {
                        ++items;
                        if (tile->hasValidPath) ++walkable;
                    }
            text += std::to_string(items) + " soldiers on the board, " + std::to_string(walkable) +
                    " with a path; ";
        }
        text += "bar";
        if (auto* bar = runtime.FindObjectOfType<Marlune::MatchArea::MatchManager>()) {
            for (const auto& slot : bar->matchHolderPoints)
                if (auto* point = slot.get()) {
                    text += ' ';
                    text += std::to_string(point->GetItemPrefabIndex());
                }
        }
        text += "; " + std::to_string(runtime.liveObjectCount()) + " objects, " +
                std::to_string(runtime.tweens().activeCount()) + " tweens";
        if (auto* game = host_->container().TryResolve<::Managers::GameManager>())
            text += ", game state " + std::to_string(static_cast<int>(game->State));
        auto* levels = host_->container().TryResolve<Corvane::SO::LevelConfig>();
        // A replay command is given only for a level played with random taps throughout whose path
        // is in the list. The bounds are tested because the position may be -1.
        if (levels && listIndex_ >= 0 && static_cast<size_t>(listIndex_) < levels->levelPaths.size() &&
            !solution_) {
            char gap[32];
            // Six significant digits print a float gap of 0.35 as 0.35, not as the longer double
            // it converts to.
            std::snprintf(gap, sizeof gap, "%g", static_cast<double>(options_.randomTapGap));
            text += "; the same taps: countermarch sim --level " +
                    levels->levelPaths[static_cast<size_t>(listIndex_)] + " --seed " +
                    std::to_string(options_.seed) + " --tap-gap " + gap + " --taps \"" +
                    FormatTaps(levelTaps_) + "\"";
        }
        return text;
    }

    // Makes one tap, which steps the game by a frame, and sets the frame of the next one.
    void TapDue() {
        // Taken before the tap, whose own effects would otherwise change the counts.
        if (tapIndex_ == 0) CheckCounts();
        std::optional<engine::Int2> tile;
        // Without a solution this is 0, so each tap is random. With one, its taps are made in
        // order and random tiles follow when they run out.
        const size_t solutionTaps = solution_ ? solution_->taps.size() : 0;
        if (static_cast<size_t>(tapIndex_) < solutionTaps)
            tile = solution_->taps[static_cast<size_t>(tapIndex_)];
        if (!tile) tile = RandomTile();
        // tapIndex_ counts the taps on this board, scheduleIndex_ those since the schedule last
        // started. Both go up before Tap, because its step runs the game and with it the soak's
        // listeners.
        ++tapIndex_;
        ++scheduleIndex_;
        levelTaps_.push_back(*tile);
        const long tapFrame = Frame();
        Tap(*tile);
        // The next tap keeps the schedule `countermarch sim` keeps (start + delay + index x gap), so that a
        // level's taps replay there: the order's own gap, then, once it is spent, a quiet spell and random
        // taps every random gap.
        if (solutionTaps > 0 && static_cast<size_t>(tapIndex_) == solutionTaps) {
            // Starts a second schedule from the order's last tap: made at frame 900, it puts the
            // next one at 900 + Frames(30) = 2700, and later ones follow at the random gap.
            scheduleStart_ = tapFrame;
            scheduleDelay_ = kQuietAfterSolution;
            scheduleIndex_ = 0;
            gap_ = options_.randomTapGap;
        }
        // Counted from the schedule's start, not from the last tap, so that rounding does not add
        // up. With start 100, delay 0.5 and gap 0.33 the taps fall at 130, 150, 170 and 189;
        // adding a rounded 20 frames each time would give 190.
        nextTapFrame_ = scheduleStart_ + Frames(scheduleDelay_ + scheduleIndex_ * static_cast<double>(gap_));
    }

    // At the first tap: the same level entered the same way must find the same objects and tweens.
    void CheckCounts() {
        const size_t objects = host_->runtime().liveObjectCount();
        const size_t tweens = host_->runtime().tweens().activeCount();
        // Nothing has been played only on the run's first board; its counts are printed in the
        // report as level 1's.
        if (report_.played == 0) {
            report_.firstObjects = objects;
            report_.firstTweens = tweens;
        }
        const auto key = std::make_tuple(listIndex_, entry_);
        // try_emplace stores the pair on the first visit and leaves it alone later. Each return is
        // thus compared with the first visit, so a growth of one object a visit shows as an ever
        // larger difference.
        auto [it, first] = counts_.try_emplace(key, objects, tweens);
        if (first) return;
        // Counts returns only: a first visit has nothing to be compared with.
        ++report_.countChecks;
        if (it->second.first == objects && it->second.second == tweens) return;
        if (report_.countMismatches++ == 0) {
            report_.firstMismatch = "level " + std::to_string(report_.played + 1) + " (list position " +
                                    std::to_string(listIndex_ + 1) + ", entered by " + EntryName(entry_) +
                                    "): " + std::to_string(objects) + " objects and " +
                                    std::to_string(tweens) + " tweens, first time " +
                                    std::to_string(it->second.first) + " and " +
                                    std::to_string(it->second.second);
        }
    }

    // Picks come from the seeded generator alone, so the same seed and boards give the same tiles.
    // With soldiers ready, a first draw of 10 (10 % 5 is 0) takes any tile of the grid, while 11
    // leads to a second draw among the ready ones. For any tile, x is drawn before y, as braces
    // evaluate from left to right.
    engine::Int2 RandomTile() {
        auto* grid = host_->runtime().FindObjectOfType<GameMechanic::Grid::GridManager>();
        // Also keeps the remainders below from dividing by zero. Without a grid, Tap finds no
        // target for this tile and only steps the game.
        if (!grid || grid->width() <= 0 || grid->height() <= 0) return {0, 0};
        std::vector<engine::Int2> ready;
        for (int y = 0; y < grid->height(); ++y)
            for (int x = 0; x < grid->width(); ++x)
                if (auto* tile = grid->GetGridTile(x, y); tile && tile->hasValidPath) {
                    // A soldier, not the piece of a blocked cell or a spawner: those never walk.
                    if (dynamic_cast<GameMechanic::Grid::TileSoldier*>(tile->tileItem.get()))
                        ready.push_back({x, y});
                }
        // Mostly a tile that can walk, sometimes any tile at all.
        if (ready.empty() || rng_() % 5 == 0)
            return {static_cast<int>(rng_() % static_cast<unsigned>(grid->width())),
                    static_cast<int>(rng_() % static_cast<unsigned>(grid->height()))};
        return ready[rng_() % ready.size()];
    }

    void Tap(engine::Int2 tile) {
        auto* grid = host_->runtime().FindObjectOfType<GameMechanic::Grid::GridManager>();
        GameMechanic::Grid::GridTile* target = grid ? grid->GetGridTile(tile.x, tile.y) : nullptr;
        engine::Camera* camera = engine::Camera::main();
        // A missing grid, tile or camera skips the click but not the step below, which Play's loop
        // counts on to move the game forward.
        if (target && camera) {
            const engine::Vec3 s = TileScreenPoint(*target, *camera);
            // Queued before the step, so that the step has the click to handle.
            host_->runtime().input().Tap({s.x, s.y});
        }
        host_->Step(static_cast<float>(1.0 / kFramesPerSecond));
    }

    // Leaves an ended or abandoned level and steps the game once. waitingSince_ is set here, so
    // each press gets the full time to bring a new board.
    void Press(Entry which) {
        entry_ = which;
        waitingSince_ = Frame();
        engine::Button* button = nullptr;
        auto& runtime = host_->runtime();
        if (which == Entry::Next) {
            if (auto* c = runtime.FindObjectOfType<Corvane::UIViewManager::CorvaneUIButtonNextLevel>())
                button = c->button.get();
        } else if (auto* c = runtime.FindObjectOfType<Corvane::UIViewManager::CorvaneUIButtonReloadLevel>()) {
            button = c->button.get();
        }
        auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
        // A button that is missing, hidden or disabled is not clicked; the scene is then loaded
        // directly.
        if (button && rect && button->isActiveAndEnabled()) {
            runtime.input().Tap(rect->screenRect().center());
        } else {
            // No button to press (a level abandoned while playing): reload as the retry button does.
            if (auto* levels = host_->container().TryResolve<Marlune::Managers::LevelManager>())
                levels->isRestarted = true;
            engine::SceneManager::LoadScene(kGameSceneIndex);
            // The direct load is a reload even when Next was asked for, so the board must be
            // compared with other retries in CheckCounts.
            entry_ = Entry::Retry;
        }
        host_->Step(static_cast<float>(1.0 / kFramesPerSecond));
    }

    // Both references belong to the caller and must outlive the run.
    const SoakOptions& options_;
    std::ostream& progress_;
    std::mt19937 rng_;
    SoakReport report_;
    std::unique_ptr<GameHost> host_;

    bool levelRunning_ = false;
    bool decided_ = false;
    bool lastWon_ = false;
    long boardFrame_ = 0;
    // Frame of the last level's end while its button press is still to come, otherwise -1.
    long endFrame_ = -1;
    long nextTapFrame_ = 0;
    // What the current tap schedule counts from: the board's first frame, or the last tap of the
    // checker's order.
    long scheduleStart_ = 0;
    double scheduleDelay_ = 0;
    int scheduleIndex_ = 0;
    std::vector<engine::Int2> levelTaps_;  // the taps made on the board being played
    long waitingSince_ = 0;
    int tapIndex_ = 0;
    int listIndex_ = -1;
    float gap_ = 1.0f;
    const LevelSolution* solution_ = nullptr;
    Entry entry_ = Entry::Boot;
    // Objects, then tweens, as found on the first visit, by list position and way of entry.
    std::map<std::tuple<int, Entry>, std::pair<size_t, size_t>> counts_;
    std::map<std::string, int> warnings_;  // warning text -> times seen
};

}  // namespace

SoakReport RunSoak(const SoakOptions& options, std::ostream& progress) {
    SoakReport report = Soak(options, progress).Run();
    // The sanitizer reads its options from this variable. getenv gives null when it is not set,
    // which is taken as no options.
    report.memoryJudged = MemoryGrowthIsJudged(std::getenv("ASAN_OPTIONS"));
    return report;
}

// Only numbers are formatted into the fixed buffer. Texts of unknown length, such as a crash or a
// warning, go straight to the stream, so they are not cut off.
void PrintSoakReport(const SoakReport& r, std::ostream& out) {
    char line[400];
    std::snprintf(line, sizeof line, "levels played %d: %d won, %d lost, %d abandoned; crashes %d\n",
                  r.played, r.won, r.lost, r.stalled, r.crashes);
    out << line;
    std::snprintf(line, sizeof line,
                  "checker's taps on %d odd levels: %d won; random taps on %d levels: %d won\n",
                  r.checkerPlayed, r.checkerWon, r.randomPlayed, r.randomWon);
    out << line;
    if (r.crashes > 0) out << "crash: " << r.crash << "\n";
    if (r.stalled > 0) out << "first abandoned: " << r.firstAbandoned << "\n";
    std::snprintf(
        line, sizeof line,
        "live objects and tweens at each level's first tap: level 1 %zu and %zu; %d returns to a level "
        "checked, %d with other counts\n",
        r.firstObjects, r.firstTweens, r.countChecks, r.countMismatches);
    out << line;
    if (r.countMismatches > 0) out << "first difference: " << r.firstMismatch << "\n";
    std::snprintf(
        line, sizeof line,
        "peak resident memory: %.1f MiB at level %d, %.1f MiB at level %d: growth %.2f%% ",
        static_cast<double>(r.peakAtReferenceKiB) / 1024.0, r.referenceLevel,
        static_cast<double>(r.peakAtEndKiB) / 1024.0, r.played, r.growthPercent());
    out << line;
    // The limit is printed only where it counts towards the result; otherwise the growth above is
    // for information.
    if (r.memoryJudged) {
        std::snprintf(line, sizeof line, "(at most %.0f%%)\n", SoakReport::kMaxGrowthPercent);
        out << line;
    } else {
        out << "(not judged: the sanitizer build holds freed memory in its quarantine; judged with "
               "ASAN_OPTIONS=quarantine_size_mb=0 or in the release build)\n";
    }
    // Left out when there is no reading for the reference level, as where /proc cannot be read.
    if (r.residentAtReferenceKiB > 0) {
        std::snprintf(line, sizeof line, "resident memory: %.1f MiB at level %d, %.1f MiB at level %d\n",
                      static_cast<double>(r.residentAtReferenceKiB) / 1024.0, r.referenceLevel,
                      static_cast<double>(r.residentAtEndKiB) / 1024.0, r.played);
        out << line;
    }
    std::snprintf(line, sizeof line, "log: %d errors, %d warnings\n", r.errorLines, r.warningLines);
    out << line;
    if (r.errorLines > 0) out << "first error: " << r.firstError << "\n";
    if (r.commonWarningCount > 0)
        out << "most frequent warning (" << r.commonWarningCount << " times): " << r.commonWarning << "\n";
    std::snprintf(line, sizeof line, "simulated %.0f game seconds in %.1f wall seconds\n", r.gameSeconds,
                  r.wallSeconds);
    out << line;
    // The same test gives the command's exit status, so the last line and the status agree.
    out << (r.Passed() ? "soak passed\n" : "soak FAILED\n");
}

}  // namespace app
