/*
 * Drives one game in fixed 1/60 s frames and decides, between frames, whether to hand control
 * back. Start builds the host and the recorder, whose callbacks note what happens in the game: a
 * board built, an outcome decided, a level ended, a tap accepted. Run reads those notes before
 * each further step and pauses, presses a button for another level, or finishes. A driver calls
 * Start first, then answers each due tap that Run reports with Tap, until Run reports Finished.
 */
#include "tools/sim/sim_session.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "app/game_host.h"
#include "app/paths.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_item.h"
#include "core/keys.h"
#include "matchbar/match_item.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "platform/sdk/json_file_remote_values.h"
#include "platform/sdk/jsonl_analytics.h"
#include "platform/sdk/recording.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"
#include "screens/corvane_ui_button.h"
#include "tools/sim/tile_screen_point.h"
#include "tools/sim/trace_recorder.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kFramesPerSecond = 60.0;

// Rounds to the nearest frame for times of zero or more: 0.33 s gives 19.8 + 0.5 = 20.3, cut to
// 20.
long Frames(double seconds) { return static_cast<long>(seconds * kFramesPerSecond + 0.5); }

}  // namespace

const char* SimResultName(SimResult result) {
    switch (result) {
        case SimResult::Won:
            return "won";
        case SimResult::Lost:
            return "lost";
        case SimResult::Timeout:
            return "timeout";
        case SimResult::None:
            break;
    }
    return "none";
}

SimSession::SimSession(SimOptions options, TraceSink sink)
    : options_(std::move(options)), sink_(std::move(sink)) {}

// The recorder detaches while the game still exists, and the in-memory services are replaced after
// the host is gone, so the game has them while it quits. Start sets started_ before it can fail,
// so a failed start also gets its stderr logging back.
SimSession::~SimSession() {
    if (recorder_) recorder_->Detach();
    recorder_.reset();
    if (host_ && started_) host_->Quit();
    host_.reset();
    if (memoryServices_) {
        engine::Sdk::ResetToRecording();
        engine::SaveStore::SetCurrent(nullptr);
    }
    if (started_) engine::Log::SetStderrEnabled(true);
}

bool SimSession::Start(std::string& error) {
    if (started_) return true;
    started_ = true;
    // Every log line is in the trace; the terminal keeps only what the tools print themselves.
    engine::Log::SetStderrEnabled(false);
    engine::Screen::SetSize(options_.screen.width, options_.screen.height);
    wallStart_ = std::chrono::steady_clock::now();

    GameHostOptions hostOptions;
    hostOptions.assetsDir = options_.assetsDir;
    if (hostOptions.assetsDir.empty())
        if (auto shipped = FindAssetsDir(nullptr)) hostOptions.assetsDir = *shipped;
    std::error_code ec;
    if (hostOptions.assetsDir.empty() || !fs::is_directory(hostOptions.assetsDir, ec)) {
        error = hostOptions.assetsDir.empty()
                    ? std::string("no assets folder found; pass --assets DIR or set COUNTERMARCH_ASSETS")
                    : hostOptions.assetsDir.string() + ": not an assets folder";
        return false;
    }
    hostOptions.remoteConfigPath = options_.remoteConfigPath;
    hostOptions.seed = options_.seed;
    hostOptions.installServices = options_.realServices;
    hostOptions.levelFile = options_.levelFile;
    hostOptions.levelConfigFile = options_.levelConfigFile;
    if (options_.realServices) {
        // Without a save file the run keeps nothing: its progress and analytics stay in memory.
        if (options_.savePath)
            hostOptions.savePath = options_.savePath;
        else
            hostOptions.throwawaySave = true;
    } else {
        // Tells the destructor to undo the process-wide services set here, which must be in place
        // before the host is built.
        memoryServices_ = true;
        engine::Sdk::ResetToRecording();
        engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
        if (options_.remoteConfigPath)
            engine::Sdk::SetRemoteValues(
                std::make_shared<engine::JsonFileRemoteValues>(*options_.remoteConfigPath));
    }

    host_ = std::make_unique<GameHost>(hostOptions);
    TraceRecorder::Listener listener;
    listener.onBoard = [this] { OnBoard(); };
    listener.onLevelEnded = [this](bool won) { OnLevelEnded(won); };
    listener.onTap = [this](int, int, bool accepted) { lastTapAccepted_ = accepted; };
    // The first announcement for a level stands; later ones are dropped. Run clears the pending
    // flag once, while decided_ stays set and holds back further taps.
    listener.onDecided = [this](bool success) {
        if (!levelRunning_ || decided_ != SimResult::None) return;
        decided_ = success ? SimResult::Won : SimResult::Lost;
        decidedPending_ = true;
    };
    // A soldier still on its way is neither gone nor held, so its tap stays unsettled until a
    // later look for a match.
    listener.onMatchDetection = [this] {
        auto* item = tapItem_.get();
        auto* match = item ? item->GetComponent<Marlune::MatchArea::MatchItem>() : nullptr;
        if (!item || (match && match->isHeld)) tapSettled_ = true;
    };
    recorder_ = std::make_unique<TraceRecorder>(*host_, sink_, std::move(listener));
    // Attached before the host starts, so that a board built during the start already reaches
    // OnBoard.
    recorder_->AttachEarly();
    if (!host_->Start()) {
        error = host_->levelError();
        return false;
    }

    std::shared_ptr<engine::IAnalytics> inner;
    if (hostOptions.throwawaySave)
        inner = nullptr;  // the events are only traced
    else if (options_.realServices)
        inner = std::make_shared<engine::JsonlAnalytics>(host_->analyticsPath());
    else
        inner = std::make_shared<engine::RecordingAnalytics>();
    recorder_->AttachServices(std::move(inner));

    // With no follow-up button chosen the count is 0, so the run finishes after the first level's
    // end delay.
    continuationsLeft_ = options_.then == SimThen::None ? 0 : options_.continuations;
    maxFrames_ = Frames(options_.maxSeconds);
    return true;
}

void SimSession::set_maxSeconds(float seconds) {
    options_.maxSeconds = seconds;
    maxFrames_ = Frames(seconds);
}

long SimSession::frame() const { return host_ ? host_->runtime().time().frameCount : 0; }

double SimSession::gameSeconds() const { return host_ ? host_->runtime().time().unscaledTime : 0.0; }

double SimSession::wallSeconds() const {
    auto end = finished_ ? wallEnd_ : std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - wallStart_).count();
}

// Board 2 reads boardGaps[1], or tapGap when that list is shorter. For a board built at frame 100,
// a first delay of 0.5 s and a gap of 0.25 s, the tap with index 2 is due at 100 + Frames(1.0) =
// 160. The sum is rounded once, so rounding errors do not add up from tap to tap.
long SimSession::TapFrame(int index) const {
    const size_t board = static_cast<size_t>(std::max(0, boards_ - 1));
    const float gap = board < options_.boardGaps.size() ? options_.boardGaps[board] : options_.tapGap;
    return boardFrame_ + Frames(options_.firstTapDelay + static_cast<double>(index) * gap);
}

void SimSession::StepFrame() {
    host_->Step(static_cast<float>(1.0 / kFramesPerSecond));
    recorder_->EndFrame();
}

// Restarts the tap schedule from this frame and cancels a waiting end delay, which would otherwise
// press a button or finish the run in the middle of the new level.
void SimSession::OnBoard() {
    ++boards_;
    boardPending_ = true;
    boardFrame_ = frame();
    tapIndex_ = 0;
    levelRunning_ = true;
    endFrame_ = -1;
    decided_ = SimResult::None;
    decidedPending_ = false;
    tapItem_.reset();
    tapSettled_ = true;
}

bool SimSession::lastTapSettled() const { return tapSettled_ || !tapItem_; }

// Counts each level once: further end reports are ignored until OnBoard sets levelRunning_ again.
// endFrame_ starts the delay that Run waits out.
void SimSession::OnLevelEnded(bool won) {
    if (!levelRunning_) return;
    levelRunning_ = false;
    lastLevel_ = won ? SimResult::Won : SimResult::Lost;
    // A loss by the last attacker's fall is announced on no channel; the level's end decides it.
    if (decided_ == SimResult::None) {
        decided_ = lastLevel_;
        decidedPending_ = true;
    }
    ++levelsEnded_;
    endFrame_ = frame();
}

// The guard keeps the first result and a single "end" event. The counters come from the current
// save store, so this has to run before the destructor replaces it. Setting wallEnd_ stops the
// clock behind wallSeconds().
void SimSession::Finish(SimResult result) {
    if (finished_) return;
    finished_ = true;
    result_ = result;
    auto& store = engine::SaveStore::Current();
    recorder_->Emit("end", {{"result", SimResultName(result)},
                            {"playedLevelCount", store.GetInt(Keys::PLAYED_LEVEL_COUNT, 0)},
                            {"currentLevel", store.GetInt(Keys::CURRENT_LEVEL, 0)}});
    wallEnd_ = std::chrono::steady_clock::now();
}

// The order of the checks settles ties: the time limit comes first, then a new board, a decision,
// the frame limit, a due tap and the end delay. The pending flags are cleared even when no stop
// was asked for, so switching a stop on later does not report an old event.
SimSession::Pause SimSession::Run() {
    while (!finished_) {
        if (frame() >= maxFrames_) {
            Finish(SimResult::Timeout);
            break;
        }
        if (boardPending_) {
            boardPending_ = false;
            if (stopOnBoard_) return Pause::Board;
        }
        if (decidedPending_) {
            decidedPending_ = false;
            if (stopWhenDecided_) return Pause::Decided;
        }
        if (pauseAtFrame_ >= 0 && frame() >= pauseAtFrame_) return Pause::Limit;
        // Tap steps the frame it clicks in, so control goes back one frame early: a tap due at
        // frame 160 is reported at 159. An overdue tap is reported at once.
        if (levelRunning_ && wantTaps_ && decided_ == SimResult::None && frame() + 1 >= TapFrame(tapIndex_))
            return Pause::TapDue;
        if (endFrame_ >= 0 && frame() >= endFrame_ + Frames(options_.endDelay)) {
            // Cleared first, so one level end leads to one press or one finish. If the press
            // brings no new board, the run goes on until the time limit. PressButton steps its own
            // frame, hence the continue.
            endFrame_ = -1;
            if (continuationsLeft_ > 0) {
                --continuationsLeft_;
                PressButton(options_.then);
                continue;
            }
            Finish(lastLevel_);
            break;
        }
        StepFrame();
    }
    return Pause::Finished;
}

void SimSession::RunToEnd() {
    const bool want = wantTaps_;
    wantTaps_ = false;
    Run();
    wantTaps_ = want;
}

bool SimSession::Tap(engine::Int2 tile) {
    // Counted up front, so a missed tap also uses up its place in the schedule and the next one
    // falls due a gap later.
    ++tapIndex_;
    lastTapAccepted_ = false;
    engine::Vec2 screen{-1.0f, -1.0f};
    auto* grid = host_->runtime().FindObjectOfType<GameMechanic::Grid::GridManager>();
    GameMechanic::Grid::GridTile* target = grid ? grid->GetGridTile(tile.x, tile.y) : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (target && camera) {
        const engine::Vec3 s = TileScreenPoint(*target, *camera);
        screen = {s.x, s.y};
    }
    if (!target || !camera) {
        recorder_->Emit("tap_missed",
                        {{"x", tile.x}, {"y", tile.y}, {"reason", target ? "no camera" : "no such tile"}});
        StepFrame();
        return false;
    }
    // The onTap callback sets lastTapAccepted_ during the step, so it is read afterwards. A
    // refused tap does not replace tapItem_.
    recorder_->PrepareClick(screen);
    host_->runtime().input().Tap(screen);
    StepFrame();
    recorder_->FinishClick();
    if (lastTapAccepted_) {
        tapItem_ = recorder_->clickItem();
        tapSettled_ = false;
    }
    if (!recorder_->clickReachedTile() && recorder_->tracing())
        recorder_->Emit("tap_missed",
                        {{"x", tile.x},
                         {"y", tile.y},
                         {"reason", "the click reached no tile"},
                         {"screen", TopLeftScreenPoint(screen)}});
    return lastTapAccepted_;
}

void SimSession::PressButton(SimThen which) {
    const char* name = which == SimThen::Next ? "next" : "retry";
    engine::Button* button = nullptr;
    if (which == SimThen::Next) {
        if (auto* c = host_->runtime().FindObjectOfType<Corvane::UIViewManager::CorvaneUIButtonNextLevel>())
            button = c->button.get();
    } else if (which == SimThen::Retry) {
        if (auto* c = host_->runtime().FindObjectOfType<Corvane::UIViewManager::CorvaneUIButtonReloadLevel>())
            button = c->button.get();
    }
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!button || !rect || !button->isActiveAndEnabled()) {
        recorder_->Emit("press", {{"button", name}, {"reached", false}, {"accepted", false}});
        StepFrame();
        return;
    }
    // The press is the first thing its frame does: the button is still there when it answers.
    bool reached = false;
    // The press may destroy the button within the frame, so it is looked up again through a Ref.
    // The listener refers to the local `reached` and must be removed from a surviving button
    // before this method returns.
    engine::Ref<engine::Button> ref(button);
    const int id = button->onClick.AddListener([this, &reached, name] {
        if (reached) return;
        reached = true;
        recorder_->Emit("press", {{"button", name}, {"reached", true}, {"accepted", true}});
    });
    host_->runtime().input().Tap(rect->screenRect().center());
    StepFrame();
    if (auto* b = ref.get()) b->onClick.RemoveListener(id);
    if (!reached) recorder_->Emit("press", {{"button", name}, {"reached", false}, {"accepted", false}});
}

}  // namespace app
