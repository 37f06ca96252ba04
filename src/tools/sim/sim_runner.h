// `countermarch sim`: plays a list of taps on the real game, one each time a tap falls due, writes the
// trace as JSON Lines and reports the run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/sim/sim_options.h"
#include "tools/sim/sim_session.h"

namespace app {

// Takes the taps in order, each when it falls due (taps left over when a level ends wait for the next
// board); once they are spent the run goes on to its end.
void PlayTaps(SimSession& session, const std::vector<engine::Int2>& taps);

// Takes the n-th list of taps on the n-th board built: a level that ends before its list is spent
// leaves the rest unplayed, so the next level starts on its own list.
void PlayBoards(SimSession& session, const std::vector<std::vector<engine::Int2>>& boards);

// The whole command: the trace goes to `traceTarget` ("-" for standard output), `--stats` adds its one
// line on `err`. Returns the exit status: 0 when the run completed, 2 when the run could not start
// (with one line on `err`). Given `leftStanding`, a run that keeps nothing (no save file) is not torn
// down once its trace is complete: its game is left standing for the process to end without it, and
// *leftStanding says so. The caller then only flushes its streams and ends the process (std::_Exit).
int RunSimCommand(const SimOptions& options, const std::string& traceTarget, bool stats, std::ostream& out,
                  std::ostream& err, bool* leftStanding = nullptr);

}  // namespace app
