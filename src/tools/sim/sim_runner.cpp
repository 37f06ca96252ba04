#include "tools/sim/sim_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>

#include "tools/sim/sim_abilities.h"
#include "tools/sim/sim_buttons.h"

namespace app {

void PlayTaps(SimSession& session, const std::vector<engine::Int2>& taps) {
    size_t next = 0;
    while (!session.finished()) {
        session.set_wantTaps(next < taps.size());
        if (session.Run() != SimSession::Pause::TapDue) break;
        session.Tap(taps[next++]);
    }
}

void PlayBoards(SimSession& session, const std::vector<std::vector<engine::Int2>>& boards) {
    int board = 0;
    size_t next = 0;
    session.set_stopOnBoard(true);
    while (!session.finished()) {
        if (session.boards() != board) {
            board = session.boards();
            next = 0;
        }
        const auto* list =
            board >= 1 && static_cast<size_t>(board) <= boards.size() ? &boards[board - 1] : nullptr;
        session.set_wantTaps(list && next < list->size());
        const auto pause = session.Run();
        if (pause != SimSession::Pause::TapDue) {
            if (pause == SimSession::Pause::Finished) break;
            continue;
        }
        // A new board may have been built while stepping: its list starts from the beginning.
        if (session.boards() != board) continue;
        session.Tap((*list)[next++]);
    }
    session.set_stopOnBoard(false);
}

int RunSimCommand(const SimOptions& options, const std::string& traceTarget, bool stats, std::ostream& out,
                  std::ostream& err, bool* leftStanding) {
    std::ofstream file;
    std::ostream* trace = &out;
    if (traceTarget != "-") {
        file.open(traceTarget, std::ios::out | std::ios::trunc);
        if (!file) {
            err << "countermarch sim: cannot write the trace to \"" << traceTarget << "\"\n";
            return 2;
        }
        trace = &file;
    }
    // The trace is only written once the levels were accepted, so a refused run leaves no partial trace.
    std::vector<std::string> early;
    bool accepted = false;
    // The first failed write of the trace (a full disk, /dev/full): the run then fails, as a trace cut
    // short, perhaps mid-line, is not the run's record.
    int traceError = 0;
    auto noteFailure = [&] {
        if (!*trace && traceError == 0) traceError = errno != 0 ? errno : EIO;
    };
    auto owned = std::make_unique<SimSession>(options, [&](const TraceLine& line) {
        if (!accepted) {
            early.emplace_back(line.row());
            return;
        }
        const std::string_view row = line.row();
        trace->write(row.data(), static_cast<std::streamsize>(row.size()));
        // A save line reaches the file before the game goes on, so a run killed at any moment leaves a
        // trace that names every write the save file holds (but the one in flight).
        if (line.event == "save") trace->flush();
        noteFailure();
    });
    SimSession& session = *owned;
    std::string error;
    if (!session.Start(error)) {
        err << error << "\n";
        return 2;
    }
    for (auto& row : early) trace->write(row.data(), static_cast<std::streamsize>(row.size()));
    early.clear();
    trace->flush();
    accepted = true;

    // Every ability press becomes a trace line; the presses of --ability are made at their times.
    AbilityPresser abilities(session, options.abilityPresses);
    ButtonPresser buttons(session, options.buttonPresses);
    if (!options.boardTaps.empty())
        PlayBoards(session, options.boardTaps);
    else
        PlayTaps(session, options.taps);
    errno = 0;
    trace->flush();
    noteFailure();
    if (file.is_open()) {
        file.close();
        if (!file && traceError == 0) traceError = errno != 0 ? errno : EIO;
    }
    if (traceError != 0) {
        // Standard output's failure is told where every command's is, once.
        if (traceTarget != "-")
            err << "countermarch sim: the trace could not be written to \"" << traceTarget << "\" ("
                << std::strerror(traceError) << ")\n";
        return 1;
    }
    // Nothing observable is left to the teardown of a run without a save file: its trace is complete,
    // its save and analytics were only in memory. (The trace's sink refers to this call's locals: the
    // game must not be stepped or torn down after it returns.)
    const bool leave = leftStanding && (!options.realServices || !options.savePath);
    if (leave) {
        (void)owned.release();
        *leftStanding = true;
    }
    if (stats) {
        const double game = session.gameSeconds();
        const double wall = session.wallSeconds();
        std::ostringstream line;
        line << std::fixed << std::setprecision(2) << "simulated " << game << " game seconds in "
             << std::setprecision(3) << wall << " wall seconds (" << std::setprecision(0)
             << (wall > 0 ? game / wall : 0.0) << " x real time)";
        err << line.str() << "\n";
    }
    return 0;
}

}  // namespace app
