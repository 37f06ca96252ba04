/*
 * Turns what the game announces, and what it announces nowhere, into trace lines, and passes the
 * run's milestones on to the listener. AttachEarly subscribes to the game's channels,
 * AttachServices wraps analytics and audio once the host runs, and Detach undoes both. Handlers
 * write their lines through Emit or EmitWith. The rest is polled: OnBoard stores the grid and its
 * spawners, and EndFrame compares them with the frame before. A click spans PrepareClick, the
 * frame that carries it and EndFrame, sharing the click fields; a board description is requested
 * through tilesDue_ and written at the end of a traced frame.
 */
#include "tools/sim/trace_recorder.h"

#include "app/game_host.h"
#include "battle/enemy_generator.h"
#include "battle/enemy_manager.h"
#include "battle/health_controller.h"
#include "battle/match_process_controller.h"
#include "battle/standard_enemy.h"
#include "battle/tile_soldier_attack_controller.h"
#include "battle/tile_soldier_facade.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/soldier_spawner.h"
#include "board/tile_item.h"
#include "board/tile_soldier.h"
#include "core/game_events.h"
#include "flow/level_manager.h"
#include "abilities/ability_controller.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_item.h"
#include "matchbar/match_manager.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/save/save_store.h"
#include "platform/sdk/sdk.h"
#include "platform/ui.h"
#include "screens/ui_manager.h"
#include "tools/sim/trace_analytics.h"
#include "tools/sim/trace_board.h"

namespace app {

namespace {

using Corvane::Core::GameEvents;
using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;
using GameMechanic::Grid::SoldierSpawner;

TraceCell Pair(engine::Int2 p) { return {p.x, p.y}; }

// The switch has no default, so a compiler can warn about a state added without a name. A value
// outside the enumeration falls through to "Init".
const char* UIStateName(Managers::UIState state) {
    switch (state) {
        case Managers::UIState::Init:
            return "Init";
        case Managers::UIState::Playing:
            return "Playing";
        case Managers::UIState::Won:
            return "Won";
        case Managers::UIState::Lost:
            return "Lost";
    }
    return "Init";
}

// Prefers the text the soldier displays and falls back to its numeric value when it has no text
// object.
std::string SoldierLabel(const GameMechanic::Grid::TileSoldier& soldier) {
    if (soldier.valueText) return soldier.valueText->text;
    return std::to_string(soldier.GetVal());
}

// Where an enemy stands in the enemy grid; (-1, -1) when it is not in it.
engine::Int2 EnemyIndex(const GameMechanic::StandardEnemy* enemy) {
    // Null arrives here when the target of a hit is not a StandardEnemy, so such a hit is traced
    // with the cell [-1, -1].
    if (!enemy) return {-1, -1};
    auto* generator = engine::FindObjectOfType<GameMechanic::EnemyGenerator>();
    if (!generator) return {-1, -1};
    const auto& grid = generator->EnemyArray();
    for (int j = 0; j < grid.height(); ++j)
        for (int i = 0; i < grid.width(); ++i)
            if (grid.At(i, j) == enemy) return {i, j};
    return {-1, -1};
}

// A float is widened to double without rounding; each other alternative of the variant goes to
// TraceValue with its own type.
TraceValue SaveValueJson(const engine::SaveValue& value) {
    return std::visit(
        [](auto v) -> TraceValue {
            if constexpr (std::is_same_v<decltype(v), float>)
                return static_cast<double>(v);
            else
                return v;
        },
        value);
}

// In seconds; OnBoard converts it to a number of frames.
constexpr float kTilesAfterBoard = 0.2f;  // the blocked pieces have turned and the soldiers risen

}  // namespace

TraceRecorder::TraceRecorder(GameHost& host, TraceSink sink, Listener listener)
    : host_(host), sink_(std::move(sink)), listener_(std::move(listener)) {}

// The registered callbacks capture `this`, so they must be gone before the members are. Detach
// goes through host_, which therefore has to outlive the recorder.
TraceRecorder::~TraceRecorder() { Detach(); }

double TraceRecorder::Now() const { return TraceRound(host_.runtime().time().unscaledTime); }

// The writer keeps writing into `text`, so the string must stay alive until FinishLine has
// returned. EmitWith ensures this with a LineBuffer.
TraceWriter TraceRecorder::StartLine(std::string& text, const char* event) {
    TraceWriter out(text);
    out.BeginLine(Now(), event);
    return out;
}

// Closes the line and lends it to the sink. While the sink runs, emitting_ makes EmitWith return
// at once, so a sink that logs cannot start a line about its own work and recurse.
void TraceRecorder::FinishLine(TraceWriter& out, const char* event) {
    out.EndLine();
    const std::string_view row = out.text();
    emitting_ = true;
    // Clears the flag on leaving the scope, also when the sink throws. Left set, it would silence
    // every later event.
    struct Done {
        bool& emitting;
        ~Done() { emitting = false; }
    } done{emitting_};
    // The written text ends in the newline; the view stops one byte before it, which is what lets
    // TraceLine::row() add that byte back without copying.
    sink_(TraceLine{row.substr(0, row.size() - 1), event});
}

// Registers in two groups. The click watcher, the scene listener and the channels the listener
// depends on are hooked up even with an empty sink; log lines, merges, hits and interface states
// serve the trace alone and are skipped without one.
void TraceRecorder::AttachEarly() {
    host_.runtime().input().SetClickWatcher(
        [this](engine::SceneObject& hit, bool dispatched) { OnClickHit(hit, dispatched); });
    sceneListener_ = host_.runtime().AddSceneLoadedListener([this](engine::Scene& scene) {
        if (tracing()) Emit("scene_loaded", {{"index", scene.buildIndex()}});
    });
    if (tracing())
        logSink_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
            Emit("log", {{"level", engine::LogLevelName(level)}, {"text", text}});
        });

    channelIds_.push_back(GameEvents::AfterAllLevelSpawned.AddListener([this] { OnBoard(); }));
    // The id is copied into the closure when it is made, so the removal does not depend on
    // channelIds_, which Detach clears as well.
    detachers_.push_back([id = channelIds_.back()] { GameEvents::AfterAllLevelSpawned.RemoveListener(id); });
    int id =
        GameEvents::NewTargetEnemySettedEvent.AddListener([this](engine::Int2 next) { OnTargetMoved(next); });
    // Captured by value: `id` is reused for the next channel, and each detacher has to keep the
    // number of its own registration.
    detachers_.push_back([id] { GameEvents::NewTargetEnemySettedEvent.RemoveListener(id); });
    // A win names no next target, so the last enemy's fall is reported from here. The trace then
    // reads "enemy_fell", "game_success", and only after both does the listener hear the decision.
    id = GameEvents::GameSuccessEvent.AddListener([this] {
        OnTargetMoved(std::nullopt);
        Emit("game_success");
        if (listener_.onDecided) listener_.onDecided(true);
    });
    detachers_.push_back([id] { GameEvents::GameSuccessEvent.RemoveListener(id); });
    id = GameEvents::GameFailedEvent.AddListener([this] {
        Emit("game_failed");
        if (listener_.onDecided) listener_.onDecided(false);
    });
    detachers_.push_back([id] { GameEvents::GameFailedEvent.RemoveListener(id); });
    // Raised by a soldier's health when it falls, and by nothing else.
    id = GameEvents::CheckLevelFailedEvent.AddListener([this] { Emit("soldier_fell"); });
    detachers_.push_back([id] { GameEvents::CheckLevelFailedEvent.RemoveListener(id); });

    using Marlune::MatchArea::MatchManager;
    // Slots are listed in bar order with -1 for an empty one, so a position in the list is a
    // position in the bar. The listener is called outside the tracing check because the driver
    // needs it in untraced runs too.
    id = MatchManager::OnMatchDetection.AddListener([this](MatchManager& bar) {
        if (tracing()) {
            EmitWith("bar", [&bar](TraceWriter& out) {
                out.Key("slots").BeginArray();
                for (auto& ref : bar.matchHolderPoints) {
                    auto* slot = ref.get();
                    out.Value(slot && slot->HasItem() ? slot->GetItemPrefabIndex() : -1);
                }
                out.EndArray();
                auto* extra = bar.autoMatchExtraItem.get();
                out.Member("extra", extra ? extra->prefabItemIndex : -1);
            });
        }
        if (listener_.onMatchDetection) listener_.onMatchDetection();
    });
    detachers_.push_back([id] { MatchManager::OnMatchDetection.RemoveListener(id); });

    // Everything below feeds only the trace, so an untraced run does not pay for these
    // subscriptions.
    if (!tracing()) return;
    using GameMechanic::MatchProcessController;
    id = MatchProcessController::OnMaxResultFound.AddListener(
        [this](const std::vector<GameMechanic::Grid::TileSoldier*>& order, int value) {
            EmitWith("merge", [&order, value](TraceWriter& out) {
                out.Key("order").BeginArray();
                // Null entries are left out, so the list can be shorter than the order the game
                // passed.
                for (auto* soldier : order)
                    if (soldier) out.Value(SoldierLabel(*soldier));
                out.EndArray();
                out.Member("value", value);
            });
        });
    detachers_.push_back([id] { MatchProcessController::OnMaxResultFound.RemoveListener(id); });

    using GameMechanic::TileSoldierAttackController;
    id = TileSoldierAttackController::OnDamageExchange.AddListener(
        [this](TileSoldierAttackController& attacker, GameMechanic::IDamageable& target) {
            // An attacker without a facade or a health controller is still traced, with 0 as the
            // soldier's health.
            auto* facade = attacker.GetComponent<GameMechanic::TileSoldierFacade>();
            auto* health = facade ? facade->GetHealthController() : nullptr;
            auto* enemy = dynamic_cast<GameMechanic::StandardEnemy*>(&target);
            Emit("hit", {{"enemy", Pair(EnemyIndex(enemy))},
                         {"soldier", health ? health->GetHealth() : 0},
                         {"enemy_value", target.GetHealth()}});
        });
    detachers_.push_back([id] { TileSoldierAttackController::OnDamageExchange.RemoveListener(id); });

    // Subscribed before any interface manager exists, so this runs before the manager's own handler:
    // the state is about to be applied exactly when it differs from the one applied last.
    id = Managers::UIManager::OnStateChange += [this] {
        auto* ui = engine::FindObjectOfType<Managers::UIManager>();
        if (ui && ui->State != ui->currentState) Emit("ui_state", {{"state", UIStateName(ui->State)}});
    };
    detachers_.push_back([id] { Managers::UIManager::OnStateChange -= id; });
}

// Puts the recorder between the game and its services. Detach relies on what is noted here: the
// store, whether a recorder was present on the audio side, and servicesAttached_.
void TraceRecorder::AttachServices(std::shared_ptr<engine::IAnalytics> inner) {
    // Remembered so that Detach removes the listener from the very store it was added to, even if
    // another has become current.
    store_ = &engine::SaveStore::Current();
    if (tracing())
        saveListener_ = store_->AddWriteListener(
            [this](const std::string& key, engine::SaveType type, const engine::SaveValue& value) {
                Emit("save",
                     {{"key", key}, {"type", engine::SaveTypeName(type)}, {"value", SaveValueJson(value)}});
            });
    // Installed without a trace as well: onLevelEnded is raised from these analytics calls and has
    // no other source.
    engine::Sdk::SetAnalytics(std::make_shared<TraceAnalytics>(
        std::move(inner), [this](const std::string& kind, int level, const std::string& name) {
            OnAnalytics(kind, level, name);
        }));
    if (tracing()) {
        // Has to be read before SetOutput replaces the output, since Detach uses it to choose what
        // to put back.
        audioWasRecorded_ = engine::Audio::recorder() != nullptr;
        audio_ = std::make_shared<TraceAudioOutput>(engine::Audio::sharedOutput(),
                                                    [this](const engine::AudioClip& clip, bool loop) {
                                                        // "loop" appears only on looping sounds; its absence
                                                        // means the sound is played once.
                                                        if (loop)
                                                            Emit("sound", {{"clip", clip.name}, {"loop", true}});
                                                        else
                                                            Emit("sound", {{"clip", clip.name}});
                                                    });
        engine::Audio::SetOutput(audio_);
    }
    servicesAttached_ = true;
}

// Runs at the end of each traced frame, so it must be cheap: it returns while a controller is
// held, or while the lookup version equals that of the last vain search. After a miss at version
// 7, for example, nothing is searched until the version is no longer 7.
void TraceRecorder::FollowAbilities() {
    if (abilities_ || abilitiesLookedFor_ == engine::Runtime::lookupVersion()) return;
    auto* found = host_.runtime().FindObjectOfType<Marlune::MatchArea::AbilityController>();
    if (!found) {
        abilitiesLookedFor_ = engine::Runtime::lookupVersion();
        return;
    }
    abilities_ = found;
    abilityListener_ = found->OnAbilityResolved.AddListener([this](const Marlune::MatchArea::AbilityOutcome& o) {
        const char* id = Marlune::MatchArea::AbilityName(o.id);
        // "reason" is written only for a press that had no effect; a used ability carries just its
        // id and the flag.
        if (o.used)
            Emit("ability", {{"id", id}, {"used", true}});
        else
            Emit("ability", {{"id", id}, {"used", false}, {"reason", o.reason}});
    });
}

// May run twice, once by call and once from the destructor. Each handle is therefore cleared after
// use, and the second pass finds nothing left to remove.
void TraceRecorder::Detach() {
    host_.runtime().input().SetClickWatcher(nullptr);
    for (auto& detach : detachers_) detach();
    detachers_.clear();
    channelIds_.clear();
    if (sceneListener_) host_.runtime().RemoveSceneLoadedListener(sceneListener_);
    sceneListener_ = 0;
    if (logSink_) engine::Log::RemoveSink(logSink_);
    logSink_ = 0;
    if (store_ && saveListener_) store_->RemoveWriteListener(saveListener_);
    saveListener_ = 0;
    store_ = nullptr;
    if (servicesAttached_) engine::Sdk::SetAnalytics(nullptr);
    servicesAttached_ = false;
    // The listener is removed only if the controller can still be reached; the reference is empty
    // when the controller is gone.
    if (auto* a = abilities_.get()) a->OnAbilityResolved.RemoveListener(abilityListener_);
    abilities_.reset();
    abilitiesLookedFor_ = 0;
    // The audio output is put back only while the recorder's own is still installed. If something
    // replaced it in the meantime, that later choice stays.
    if (audio_ && &engine::Audio::output() == audio_.get())
        engine::Audio::SetOutput(audioWasRecorded_ ? nullptr : audio_->inner());
    audio_.reset();
}

// For level events `kind` itself becomes the event name: kind "level_completed" at level 4 gives
// that event with "level" 4, then onLevelEnded(true). Custom events share the name "analytics" and
// carry their own name as a member. The line comes first, so the trace holds it before the driver
// reacts.
void TraceRecorder::OnAnalytics(const std::string& kind, int level, const std::string& name) {
    if (kind == "custom") {
        Emit("analytics", {{"name", name}});
        return;
    }
    Emit(kind.c_str(), {{"level", level}});
    if (kind == "level_completed" && listener_.onLevelEnded) listener_.onLevelEnded(true);
    if (kind == "level_failed" && listener_.onLevelEnded) listener_.onLevelEnded(false);
}

// The channel names only the new target, so the fallen enemy is the one remembered so far. With
// target_ at (0, 0) and next (1, 0), the line says [0, 0] and target_ becomes (1, 0). An empty
// `next` leaves target_ alone.
void TraceRecorder::OnTargetMoved(std::optional<engine::Int2> next) {
    Emit("enemy_fell", {{"enemy", Pair(target_)}});
    if (next) target_ = *next;
}

// Starts the bookkeeping of a new level: target, watched spawners and pending descriptions are all
// replaced, so nothing is compared with the previous board.
void TraceRecorder::OnBoard() {
    auto& runtime = host_.runtime();
    auto* grid = runtime.FindObjectOfType<GridManager>();
    // Stored before the null check, so that a missing grid also drops the reference to the old
    // one.
    grid_ = grid;
    if (!grid) return;
    target_ = {0, 0};
    spawners_.clear();
    for (int x = 0; x < grid->width(); ++x) {
        for (int y = 0; y < grid->height(); ++y) {
            GridTile* tile = grid->GetGridTile(x, y);
            if (!tile) continue;
            auto* item = tile->tileItem.get();
            auto* spawner = item ? item->GetComponent<SoldierSpawner>() : nullptr;
            if (!spawner) continue;
            WatchedSpawner watched;
            watched.spawner = spawner;
            // The current index is the baseline: only deliveries after this moment are reported as
            // "spawn".
            watched.delivered = spawner->currentSpawnItemIndex();
            watched.fed = SoldierSpawner::FedCell(spawner->GetDirection(), x, y);
            // A spawner may face a cell without a tile; fedItem then stays empty and matches the
            // empty reading made each frame.
            if (GridTile* fed = grid->GetGridTile(watched.fed.x, watched.fed.y))
                watched.fedItem = fed->tileItem;
            spawners_.push_back(std::move(watched));
        }
    }
    // 0.2 seconds at 60 frames a second is 12; the added 0.5 makes the cast round instead of
    // truncate. A board built in frame 100 is thus described at the end of frame 112.
    tilesDueFrame_ = runtime.time().frameCount + static_cast<long>(kTilesAfterBoard * 60.0f + 0.5f);
    toldBoard_.clear();  // a new board is told, whatever the last one looked like
    tilesDue_ = false;

    if (tracing()) {
        // Neither the level manager nor the bar is required: without them the line carries
        // level_index -1 and 0 slots.
        auto* levels = host_.container().TryResolve<Marlune::Managers::LevelManager>();
        auto* bar = runtime.FindObjectOfType<Marlune::MatchArea::MatchManager>();
        Emit("board", {{"width", grid->width()},
                       {"height", grid->height()},
                       {"level_index", levels ? levels->prevLoadedLevelIndex : -1},
                       {"slots", bar ? static_cast<int>(bar->matchHolderPoints.size()) : 0}});
    }
    // Comes last, so a driver that acts from this callback finds the grid and spawners already
    // recorded and the "board" line written.
    if (listener_.onBoard) listener_.onBoard();
}

// Forgets the previous click entirely, so a click that hits nothing cannot inherit the tile, item
// or result of the one before.
void TraceRecorder::PrepareClick(engine::Vec2 screen) {
    clickTile_.reset();
    clickItem_.reset();
    clickReached_ = false;
    clickScreen_ = screen;
    clickUnanswered_ = true;
    // Only a traced front end's missed click asks whether it fell on the interface.
    clickOnInterface_ = tracing() && reportMissedClicks_ && static_cast<bool>(engine::UiSystem::HitTest(screen));
    clickPrepared_ = true;
}

// Only closes the window for hits. clickReached_ and clickItem_ keep their values, so the driver
// can read the outcome until the next PrepareClick.
void TraceRecorder::FinishClick() { clickPrepared_ = false; }

// Takes both calls around a tile's handler. The first, with `dispatched` false, stores the tile
// and its item while the item is still there; the second lets OnClick compare. Hits outside a
// prepared click are ignored.
void TraceRecorder::OnClickHit(engine::SceneObject& hit, bool dispatched) {
    if (!clickPrepared_) return;
    auto* tile = hit.GetComponent<GridTile>();
    if (!tile || !grid_) return;
    if (!dispatched) {
        clickTile_ = tile;
        clickItem_ = tile->tileItem;
        return;
    }
    // The second call counts only for the tile stored by the first, because clickItem_ belongs to
    // that tile.
    if (clickTile_.get() == tile) OnClick(*tile);
}

// Judges the tap by its effect on the tile. If item A stood there and the handler left the tile
// without it, the tap was accepted; if A is still there, or the tile was empty from the start, it
// was refused.
void TraceRecorder::OnClick(GridTile& tile) {
    clickReached_ = true;
    // The handler before this probe hands the item over to its walk and forgets it.
    const bool accepted = clickItem_ && tile.tileItem.get() != clickItem_.get();
    // Every tap of a search passes here: the lines are made only when there is a trace to take them.
    if (tracing()) {
        Emit("tap", {{"x", tile.x},
                     {"y", tile.y},
                     {"accepted", accepted},
                     {"screen", TopLeftScreenPoint(clickScreen_)}});
        // An accepted tap implies that clickItem_ is set, so the walk can be read from it without
        // another check.
        if (accepted) {
            EmitWith("walk", [this, &tile](TraceWriter& out) {
                out.Member("x", tile.x).Member("y", tile.y).Key("path").BeginArray();
                // The walk the tap's own search gave the item.
                for (const auto& step : clickItem_->walkPath())
                    if (const GridTile* t = step.get()) out.Value(Pair(engine::Int2{t->x, t->y}));
                out.EndArray();
            });
            tilesDue_ = true;  // the tap ended with a whole-board check
        }
    }
    // Called for refused taps too and without a trace; `accepted` tells them apart.
    if (listener_.onTap) listener_.onTap(tile.x, tile.y, accepted);
}

// Must follow every frame. The click flags are cleared after TraceEndOfFrame, which still needs
// them to recognise a missed click.
void TraceRecorder::EndFrame() {
    if (tracing()) TraceEndOfFrame();
    // The frame that carried a click is over (also for a front end that never finishes its clicks).
    clickUnanswered_ = false;
    clickPrepared_ = false;
}

// Order matters: spawner changes and the delay after a new board may set tilesDue_, and the check
// at the end then answers them in the same frame.
void TraceRecorder::TraceEndOfFrame() {
    FollowAbilities();
    if (clickUnanswered_ && reportMissedClicks_ && !clickReached_ && !clickOnInterface_)
        Emit("tap_missed", {{"reason", "the click reached no tile"},
                            {"screen", TracePoint{TraceRound(clickScreen_.x), TraceRound(clickScreen_.y)}}});
    GridManager* grid = grid_.get();
    for (auto& w : spawners_) {
        SoldierSpawner* spawner = w.spawner.get();
        // Compares with the last index seen, so several deliveries within one frame produce a
        // single "spawn" line.
        if (spawner && spawner->currentSpawnItemIndex() > w.delivered) {
            w.delivered = spawner->currentSpawnItemIndex();
            Emit("spawn", {{"x", w.fed.x}, {"y", w.fed.y}, {"left", spawner->GetItemCount()}});
        }
        GridTile* fed = grid ? grid->GetGridTile(w.fed.x, w.fed.y) : nullptr;
        auto* now = fed ? fed->tileItem.get() : nullptr;
        // Any change of the item on the fed cell is remembered, but only an arrival asks for a
        // description; a tile that has just emptied does not.
        if (now != w.fedItem.get()) {
            // A delivered soldier took the tile, and the tile checked the whole board.
            if (now) tilesDue_ = true;
            w.fedItem = now;
        }
    }
    // Uses >= so that a frame count that jumps past the due frame still triggers; -1 then disarms
    // it until the next board.
    if (tilesDueFrame_ >= 0 && host_.runtime().time().frameCount >= tilesDueFrame_) {
        tilesDueFrame_ = -1;
        tilesDue_ = true;
    }
    // One flag for all causes: a tap, a delivery and a new board in the same frame lead to one
    // description. The request is dropped if the grid is gone.
    if (tilesDue_) {
        tilesDue_ = false;
        if (grid) DescribeTiles();
    }
}

// Compares a fingerprint of the board with the last one told, so a request that finds nothing
// changed writes no line. OnBoard empties toldBoard_ to force the first description of a level.
void TraceRecorder::DescribeTiles() {
    GridManager* grid = grid_.get();
    if (!grid) return;
    // The board is told again only when something on it differs from the last time it was told.
    std::string fingerprint = BoardFingerprint(*grid);
    if (fingerprint == toldBoard_) return;
    toldBoard_ = std::move(fingerprint);
    EmitWith("tiles", [grid](TraceWriter& out) { DescribeBoard(*grid, out); });
}

}  // namespace app
