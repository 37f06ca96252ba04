/*
 * Turns trace events into lines of text and counts levels won and lost. Add handles one event at a
 * time and depends on their order: a board event sets the size and the zero of the clock,
 * level_started notes the gold, and a level's end is held back in end_ until its reward can be
 * read. FlushEnd writes that held line, called by Add on a later event or by Finish when the trace
 * is over.
 */
#include "tools/demo/demo_account.h"

#include <cmath>
#include <cstdio>

namespace app {

namespace {

// Pieces of text one after the other.
template <class... Parts>
std::string Text(const Parts&... parts) {
    std::string out;
    (out.append(parts), ...);
    return out;
}

// Takes a JSON pair, so [3,4] becomes (3, 4); anything that is not an array of two becomes (?)
// instead of throwing.
std::string Cell(const TraceEvent& pair) {
    if (!pair.is_array() || pair.size() != 2) return "(?)";
    return Text("(", pair[0].dump(), ", ", pair[1].dump(), ")");
}

// The tile an event names with its "x" and "y".
std::string CellOf(const TraceEvent& e) {
    return Cell(TraceEvent::array({e.value("x", 0), e.value("y", 0)}));
}

std::string Number(double v) {
    char text[32];
    if (std::fabs(v - std::round(v)) < 1e-6)
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

}  // namespace

// Times count from the latest board event: with the board at 12.4 s, an event at 15.9 s is stamped
// 3.50 s.
void DemoAccount::Moment(double t, const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.2f s  ", t - boardTime_);
    out_ << stamp << text << "\n";
}

// The reward is the gold now less the gold at the level's start: 100 then and 125 now adds "+25
// gold". No gain, or no probe, leaves that part out. With no end pending nothing happens, so a
// call too many counts no level twice.
void DemoAccount::FlushEnd() {
    if (!end_) return;
    if (end_->won) {
        const double reward = goldProbe_ ? goldProbe_() - goldAtStart_ : 0.0;
        out_ << "level " << end_->level << " won";
        if (reward > 0) out_ << ", +" << Number(reward) << " gold";
        out_ << "\n";
        ++won_;
    } else {
        out_ << "level " << end_->level << " lost\n";
        ++lost_;
    }
    end_.reset();
}

void DemoAccount::Add(const TraceEvent& e) {
    const std::string event = e.value("event", "");
    const double t = e.value("t", 0.0);
    // A level's reward is paid in the frame it ends; anything later tells the end.
    if (end_ && (t > end_->t + 1e-9 || event == "board" || event == "end")) FlushEnd();

    if (event == "board") {
        boardTime_ = t;
        width_ = e.value("width", 0);
        height_ = e.value("height", 0);
    } else if (event == "level_started") {
        // The board event has to come first, as it supplies the size printed here. It also flushes
        // the previous level's end, which still needs the old goldAtStart_ that this line
        // overwrites.
        goldAtStart_ = goldProbe_ ? goldProbe_() : 0.0;
        out_ << "level " << e.value("level", 0) << ": a " << width_ << " x " << height_ << " board\n";
    } else if (event == "tap") {
        // An accepted tap is told with its walk.
        if (!e.value("accepted", false)) Moment(t, Text("tap ", CellOf(e), ": no way out"));
    } else if (event == "walk") {
        const size_t tiles = e.contains("path") ? e["path"].size() : 0;
        Moment(t,
               Text("tap ", CellOf(e), ": walks ", std::to_string(tiles), tiles == 1 ? " tile" : " tiles"));
    } else if (event == "spawn") {
        Moment(t, Text("a spawner refills ", CellOf(e), ", ", std::to_string(e.value("left", 0)), " left"));
    } else if (event == "merge") {
        // The labels in order must be JSON strings, or get throws; "2" and "3" with a value of 5
        // read "merge 2 3 = 5".
        std::string text = "merge";
        if (e.contains("order"))
            for (const auto& label : e["order"]) text.append(" ").append(label.get<std::string>());
        Moment(t, Text(text, " = ", std::to_string(e.value("value", 0))));
    } else if (event == "hit") {
        Moment(t, Text("soldier ", std::to_string(e.value("soldier", 0)), " strikes enemy ",
                       Cell(e.value("enemy", TraceEvent::array())), " of ",
                       std::to_string(e.value("enemy_value", 0))));
    } else if (event == "enemy_fell") {
        Moment(t, Text("enemy ", Cell(e.value("enemy", TraceEvent::array())), " falls"));
    } else if (event == "soldier_fell") {
        Moment(t, "the soldier falls");
    } else if (event == "game_failed") {
        Moment(t, "the bar is full");
    } else if (event == "level_completed" || event == "level_failed") {
        end_ = End{e.value("level", 0), event == "level_completed", t};
    }
}

void DemoAccount::Finish() { FlushEnd(); }

}  // namespace app
