// The ability buttons in a headless run: `countermarch sim --ability ID@SECONDS` presses the button of
// ability ID (a name or 0..2) when the run's clock reaches SECONDS, and every ability press of the run,
// whoever made it, becomes an "ability" event of the trace with its id, whether it was used and, when
// not, the reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "abilities/ability_settings_so.h"
#include "platform/ref.h"

namespace Marlune::MatchArea {
class AbilityController;
}

namespace app {

class SimSession;

struct AbilityPress {
    Marlune::MatchArea::AbiltyState id = Marlune::MatchArea::AbiltyState::Retake;
    double seconds = 0.0;
};

// "ID@SECONDS"; none, with the reason in `error`, when malformed.
// Reads the SECONDS of a "NAME@SECONDS" press whose "@" is at `at`: a number from 0 to a day of game time.
bool ParsePressSeconds(const std::string& text, size_t at, double& seconds, std::string& error);
std::optional<AbilityPress> ParseAbilityPress(const std::string& text, std::string& error);

// Lives while the session runs. A press clicks the button through the interface like a pointer would; a
// button that cannot be clicked (locked, or spent for the level) hands the press to the abilities
// directly, so the trace still says why nothing happened; a press that nothing answers (no game scene, a
// panel over the button) is traced as not used, with that reason.
class AbilityPresser {
  public:
    AbilityPresser(SimSession& session, std::vector<AbilityPress> presses);
    ~AbilityPresser();
    AbilityPresser(const AbilityPresser&) = delete;
    AbilityPresser& operator=(const AbilityPresser&) = delete;

  private:
    void OnFrame();
    void Follow(Marlune::MatchArea::AbilityController* controller);
    void Press(Marlune::MatchArea::AbiltyState id);
    void Unanswered(Marlune::MatchArea::AbiltyState id, const char* reason);

    SimSession& session_;
    std::vector<AbilityPress> presses_;  // by time
    size_t next_ = 0;
    int frameHook_ = 0;
    engine::Ref<Marlune::MatchArea::AbilityController> followed_;
    int outcomeListener_ = 0;
    // A press sent through the interface waits one frame for its answer.
    std::optional<Marlune::MatchArea::AbiltyState> pending_;
    long pendingFrame_ = 0;
};

}  // namespace app
