/*
 * Proves a winning order for each of the first listed levels, then plays those orders in one
 * headless session and prints an account of it. The proofs supply both the taps and the gap for
 * each board, and their lengths set the time limit of the session. Trace lines flow from the
 * session into the DemoAccount, which reads the gold back from the running game through a probe.
 */
#include "tools/demo/demo_command.h"

#include <vector>

#include "app/game_host.h"
#include "app/paths.h"
#include "economy/currency_manager.h"
#include "platform/runtime.h"
#include "tools/demo/demo_account.h"
#include "tools/shared/level_list.h"
#include "tools/shared/winning_taps.h"
#include "tools/sim/sim_runner.h"
#include "tools/sim/sim_session.h"

namespace app {

namespace fs = std::filesystem;

// Returns 2 when there are no levels to play or the session does not start, 1 when a level has no
// proof or not all levels were won, and 0 when all were.
int RunDemo(const DemoArguments& arguments, std::ostream& out, std::ostream& err) {
    fs::path assets = arguments.assetsDir;
    if (assets.empty())
        if (auto shipped = FindAssetsDir(nullptr)) assets = *shipped;
    std::string error;
    std::vector<fs::path> files = ListedLevels(assets / "config" / "level_config.json", error);
    if (!error.empty()) {
        err << "countermarch demo: " << error << "\n";
        return 2;
    }
    if (files.size() > static_cast<size_t>(arguments.levels))
        files.resize(static_cast<size_t>(arguments.levels));
    if (files.empty()) {
        err << "countermarch demo: the level list is empty\n";
        return 2;
    }

    // The taps come from the checker: for each level the order it proved, at its gap.
    SimOptions options;
    options.assetsDir = assets;
    options.then = SimThen::Next;
    // The first board is not a continuation: five levels need four.
    options.continuations = static_cast<int>(files.size()) - 1;
    std::vector<std::vector<engine::Int2>> taps;
    // Ten seconds for the run, then 15 plus taps times gap for each level. Two levels of 6 taps at
    // 2.0 s and 4 taps at 1.5 s give 10 + 27 + 21 = 58.
    double seconds = 10.0;
    LevelCheckOptions check;
    check.assetsDir = assets;
    // The first levels are small: a proof that takes longer than this is not coming.
    check.budgetSeconds = 300.0;
    for (size_t i = 0; i < files.size(); ++i) {
        const LevelCheck proof = CheckLevel(files[i], check);
        if (proof.outcome != LevelCheck::Outcome::Winnable) {
            err << "countermarch demo: level " << (i + 1) << " (" << files[i].string()
                << ") has no winning order to show"
                << (proof.error.empty() ? std::string() : ": " + proof.error) << "\n";
            return 1;
        }
        // The taps and boardGaps grow together, so index i means the same level in both.
        taps.push_back(proof.taps);
        options.boardGaps.push_back(proof.gap);
        seconds += 15.0 + static_cast<double>(proof.taps.size()) * proof.gap;
    }
    options.maxSeconds = static_cast<float>(seconds);

    out << "Countermarch demo: the first " << files.size()
        << " levels, played headless with the taps the level "
        << "checker found\n";
    DemoAccount account(out);
    // The probe captures this variable by reference, since the account is built before the
    // session; until it is set, the gold reads as 0.
    SimSession* running = nullptr;
    // The gold the player holds, read from the game's own wallet.
    account.set_goldProbe([&running]() -> double {
        if (!running) return 0.0;
        auto* wallet = running->host().runtime().FindObjectOfType<CurrencySystem::CurrencyManager>();
        return wallet ? wallet->GetAmount(CurrencySystem::CurrencyType::Soft,
                                          CurrencySystem::SoftCurrencyType::Gold,
                                          CurrencySystem::HardCurrencyType::Null)
                      : 0.0;
    });
    // Declared after account, so it is destroyed first: its callback holds a reference to the
    // account.
    SimSession session(options, [&account](const TraceLine& line) { account.Add(line.Parse()); });
    running = &session;
    if (!session.Start(error)) {
        err << "countermarch demo: " << error << "\n";
        return 2;
    }
    PlayBoards(session, taps);
    // The last level's end may still be pending. It is told here, before the totals are read and
    // while the session its gold comes from still exists.
    account.Finish();
    out << account.levelsWon() << " of " << files.size() << " levels won in "
        << static_cast<int>(session.gameSeconds()) << " s of game time\n";
    return account.levelsWon() == static_cast<int>(files.size()) ? 0 : 1;
}

}  // namespace app
