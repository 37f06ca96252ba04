// The observer of a traced run: listens to the game's channels and notifications, the engine's
// scene loads and log lines, the save store's writes and the analytics back end, and turns what it
// sees into trace events. It also reads the board after each frame for what the game announces
// nowhere (a spawner's delivery starting, a delivered soldier taking its tile). It never changes the
// game: it hears a click through the engine's click watcher, around the tile's own handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "tools/sim/trace_audio.h"
#include "tools/sim/trace_event.h"

namespace engine {
class IAnalytics;
class SceneObject;
class SaveStore;
}  // namespace engine
namespace Marlune::MatchArea {
class AbilityController;
}
namespace GameMechanic::Grid {
class GridManager;
class GridTile;
class SoldierSpawner;
class TileItem;
}  // namespace GameMechanic::Grid

namespace app {

class GameHost;

class TraceRecorder {
  public:
    // What the driver of the run hears besides the trace.
    struct Listener {
        std::function<void()> onBoard;                           // a level's board was built
        std::function<void(bool won)> onLevelEnded;              // the level-completed or -failed event
        std::function<void(int x, int y, bool accepted)> onTap;  // a click reached a tile
        std::function<void(bool success)> onDecided;             // the success or failure channel
        std::function<void()> onMatchDetection;                  // the bar looked for a match
    };

    // `sink` may be empty: nothing is described then, but the listener still hears everything.
    TraceRecorder(GameHost& host, TraceSink sink, Listener listener);
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Before the host starts: scene loads, log lines and the game's channels.
    void AttachEarly();
    // After the host started: the save store's writes, the analytics calls, which go on to `inner`, and
    // the sounds, which go on to the audio output the run had.
    void AttachServices(std::shared_ptr<engine::IAnalytics> inner);
    // A front end's own clicks (the window): a click that reaches neither a tile nor the interface is
    // reported as a tap that missed, as the scripted taps of a headless run are.
    void ReportMissedClicks(bool report) { reportMissedClicks_ = report; }
    void Detach();

    // Called before the frame that carries a click at `screen`: the click that frame's ray takes to a
    // tile is reported as a tap, with the walk the tile's handler started (the game's own ray and path
    // search; the trace casts and searches nothing of its own).
    void PrepareClick(engine::Vec2 screen);
    // After the click's frame: later clicks are not this one.
    void FinishClick();
    // Whether the click of the last prepared frame reached a tile.
    bool clickReachedTile() const { return clickReached_; }
    // The item the prepared click found on its tile (the one that walks when the tap is accepted).
    GameMechanic::Grid::TileItem* clickItem() const { return clickItem_.get(); }

    // After every frame: spawner deliveries, delivered soldiers, the board description that is due.
    void EndFrame();

    // Writes "t" and "event", then `members`, and hands the line to the sink.
    void Emit(const char* event, std::initializer_list<TraceField> members = {}) {
        EmitWith(event, [members](TraceWriter& out) { out.Members(members); });
    }
    // The same with the members `write` writes (lists, nested objects, members that may be left out).
    template <class Write>
    void EmitWith(const char* event, Write&& write);
    bool tracing() const { return static_cast<bool>(sink_); }
    double Now() const;

  private:
    struct WatchedSpawner {
        engine::Ref<GameMechanic::Grid::SoldierSpawner> spawner;
        int delivered = 0;
        engine::Int2 fed{-1, -1};
        engine::Ref<GameMechanic::Grid::TileItem> fedItem;  // what stood on the fed tile last frame
    };

    void OnBoard();
    void OnClickHit(engine::SceneObject& hit, bool dispatched);
    void OnClick(GameMechanic::Grid::GridTile& tile);
    void OnTargetMoved(std::optional<engine::Int2> next);
    void OnAnalytics(const std::string& kind, int level, const std::string& name);
    void DescribeTiles();
    // The end of a traced frame: ability presses, a missed click, spawner deliveries, the board due.
    void TraceEndOfFrame();

    // The buffer of a line being written, one per line under way: writing a line's members may log,
    // and the log's line is written (and handed over, first) while the other waits.
    class LineBuffer {
      public:
        explicit LineBuffer(TraceRecorder& r) : r_(r) {
            if (r_.depth_ == r_.lines_.size()) r_.lines_.emplace_back();
            text_ = &r_.lines_[r_.depth_++];
        }
        ~LineBuffer() { --r_.depth_; }
        LineBuffer(const LineBuffer&) = delete;
        LineBuffer& operator=(const LineBuffer&) = delete;
        std::string& text() { return *text_; }

      private:
        TraceRecorder& r_;
        std::string* text_;
    };
    // `{"t":…,"event":"…"`, the start of every line.
    TraceWriter StartLine(std::string& text, const char* event);
    // Closes the line and hands it to the sink.
    void FinishLine(TraceWriter& out, const char* event);

    GameHost& host_;
    TraceSink sink_;
    Listener listener_;
    bool emitting_ = false;  // a log line written while a line is being handed over is not traced again
    std::deque<std::string> lines_;  // kept from line to line, so that writing one allocates nothing
    size_t depth_ = 0;

    std::vector<int> channelIds_;
    std::vector<std::function<void()>> detachers_;
    int sceneListener_ = 0;
    int logSink_ = 0;
    int saveListener_ = 0;
    engine::SaveStore* store_ = nullptr;
    bool servicesAttached_ = false;

    engine::Ref<GameMechanic::Grid::GridManager> grid_;
    engine::Int2 target_{0, 0};  // the enemy the soldiers attack, as the last notification left it
    std::vector<WatchedSpawner> spawners_;
    long tilesDueFrame_ = -1;
    bool tilesDue_ = false;
    std::string toldBoard_;  // the fingerprint of the board the last "tiles" event described

    // The click being prepared.
    engine::Ref<GameMechanic::Grid::GridTile> clickTile_;
    engine::Ref<GameMechanic::Grid::TileItem> clickItem_;
    bool clickPrepared_ = false;
    bool clickReached_ = false;
    engine::Vec2 clickScreen_{0.0f};
    bool reportMissedClicks_ = false;
    bool clickUnanswered_ = false;  // a front end's click waiting for the end of its frame
    bool clickOnInterface_ = false;

    // Every ability press, whoever made it: the game scene's abilities, found again after a reload.
    engine::Ref<Marlune::MatchArea::AbilityController> abilities_;
    int abilityListener_ = 0;
    // The runtime's lookup count when the ability controller was last looked for in vain: until the
    // objects change, looking again finds nothing either.
    uint64_t abilitiesLookedFor_ = 0;
    void FollowAbilities();

    std::shared_ptr<TraceAudioOutput> audio_;
    bool audioWasRecorded_ = false;
};

template <class Write>
void TraceRecorder::EmitWith(const char* event, Write&& write) {
    if (!sink_ || emitting_) return;
    LineBuffer buffer(*this);
    TraceWriter out = StartLine(buffer.text(), event);
    write(out);
    FinishLine(out, event);
}

}  // namespace app
