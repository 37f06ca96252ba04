// One headless run of the real game under observation: the game host on the options' assets, level
// list, save file and seed, stepped at a fixed 1/60 s, with the trace recorder attached. It keeps the
// run's clock: the taps' schedule (the first one 0.5 s after a board is built, the next ones a tap gap
// apart), the end of a level, the button press that follows it, and the time limit. Whoever drives
// it decides which tile each due tap goes to: the command line's list, the level checker's search.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/ref.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/trace_event.h"

namespace GameMechanic::Grid {
class TileItem;
}

namespace app {

class GameHost;
class TraceRecorder;

enum class SimResult { None, Won, Lost, Timeout };
const char* SimResultName(SimResult result);  // "won", "lost", "timeout" ("none" before the end)

class SimSession {
  public:
    // `sink` may be empty: the run is then observed without being described (the checker's searches).
    SimSession(SimOptions options, TraceSink sink);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // Starts the game with the options' level list. False when a level file or level list given in
    // the options is unreadable or invalid; `error` is then the one line naming the file, the JSON
    // path and the problem.
    bool Start(std::string& error);

    enum class Pause { TapDue, Decided, Limit, Board, Finished };
    // Steps frames until a tap is due (the next frame is a tap's frame) or the run is over. Taps fall
    // due only while a level is being played and `wantTaps` holds. With `stopWhenDecided`, it also
    // returns Decided in the frame the success or failure channel is raised.
    Pause Run();
    // Clicks tile `tile` in the next frame, through the main camera's ray and the engine's click
    // dispatch, and steps that frame. True when the click reached a tile and its item started walking.
    bool Tap(engine::Int2 tile);
    // Steps frames until the run is over, taking no more taps.
    void RunToEnd();

    void set_wantTaps(bool want) { wantTaps_ = want; }
    void set_stopWhenDecided(bool stop) { stopWhenDecided_ = stop; }
    // Run() returns Board after the frame in which a board was built.
    void set_stopOnBoard(bool stop) { stopOnBoard_ = stop; }
    // The run's time limit from here on, in game seconds from its start, as the options' maxSeconds.
    void set_maxSeconds(float seconds);
    // The last frame the run steps to: Run() ends it there.
    long lastFrame() const { return maxFrames_; }
    // Run() returns Limit once this frame is reached (negative: no such limit).
    void set_pauseAtFrame(long frame) { pauseAtFrame_ = frame; }
    // The outcome the channels announced for the level being played (None until one did).
    SimResult decided() const { return decided_; }
    // Whether the soldier of the last accepted tap has come to rest in the bar: a slot holds it and the
    // bar has looked for a match since (or a match took it already). True when the last tap sent none.
    bool lastTapSettled() const;
    bool finished() const { return finished_; }
    SimResult result() const { return result_; }
    // The result of the level that ended last (None while none has ended).
    SimResult lastLevelResult() const { return lastLevel_; }
    int levelsEnded() const { return levelsEnded_; }
    // Boards built so far (the first level's board is board 1).
    int boards() const { return boards_; }
    bool levelRunning() const { return levelRunning_; }
    // Taps taken on the board being played.
    int tapsOnBoard() const { return tapIndex_; }
    double gameSeconds() const;
    double wallSeconds() const;
    long frame() const;

    GameHost& host() { return *host_; }
    TraceRecorder& recorder() { return *recorder_; }
    const SimOptions& options() const { return options_; }

  private:
    void StepFrame();
    void OnBoard();
    void OnLevelEnded(bool won);
    void Finish(SimResult result);
    void PressButton(SimThen which);
    long TapFrame(int index) const;

    SimOptions options_;
    TraceSink sink_;
    std::unique_ptr<GameHost> host_;
    std::unique_ptr<TraceRecorder> recorder_;
    bool memoryServices_ = false;

    bool wantTaps_ = true;
    bool stopWhenDecided_ = false;
    bool stopOnBoard_ = false;
    bool boardPending_ = false;
    long pauseAtFrame_ = -1;
    SimResult decided_ = SimResult::None;
    bool decidedPending_ = false;
    engine::Ref<GameMechanic::Grid::TileItem> tapItem_;
    bool tapSettled_ = true;
    bool started_ = false;
    bool finished_ = false;
    bool levelRunning_ = false;
    SimResult result_ = SimResult::None;
    SimResult lastLevel_ = SimResult::None;
    int levelsEnded_ = 0;
    int continuationsLeft_ = 0;
    long boardFrame_ = -1;
    int boards_ = 0;
    long endFrame_ = -1;
    long maxFrames_ = 0;
    int tapIndex_ = 0;
    bool lastTapAccepted_ = false;
    std::chrono::steady_clock::time_point wallStart_;
    std::chrono::steady_clock::time_point wallEnd_;
};

}  // namespace app
