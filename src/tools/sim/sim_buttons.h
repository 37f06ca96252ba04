// The interface's buttons in a headless run: `countermarch sim --press BUTTON@SECONDS` presses the button
// of that name when the run's clock reaches SECONDS, through the interface as a pointer would, and every
// such press becomes a "press" event of the trace: the button, and whether the press was taken (a
// button that is not on the screen, or a press the game refuses, such as a second next-level press
// while the first one's level is on its way, is not).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ref.h"

namespace engine {
class Button;
}

namespace app {

class SimSession;

struct ButtonPress {
    std::string button;  // one of ButtonNames()
    double seconds = 0.0;
};

// next, retry, settings, settings-close, restart, sound, vibration, continue.
const std::vector<std::string>& ButtonNames();

// "BUTTON@SECONDS"; none, with the reason in `error`, when malformed or the name is unknown.
std::optional<ButtonPress> ParseButtonPress(const std::string& text, std::string& error);

class ButtonPresser {
  public:
    ButtonPresser(SimSession& session, std::vector<ButtonPress> presses);
    ~ButtonPresser();
    ButtonPresser(const ButtonPresser&) = delete;
    ButtonPresser& operator=(const ButtonPresser&) = delete;

  private:
    // What a press changes, read before and after its frame.
    struct Snapshot {
        bool levelChanging = false;
        bool settingsShown = false;
        bool playing = false;
    };

    void OnFrame();
    void Press(const std::string& name);
    void Answer();
    Snapshot Take() const;

    SimSession& session_;
    std::vector<ButtonPress> presses_;  // by time
    size_t next_ = 0;
    int frameHook_ = 0;
    // A press sent through the interface is answered in the frame that takes it.
    struct Pending {
        std::string name;
        long frame = 0;
        Snapshot before;
        engine::Ref<engine::Button> button;
        int listener = 0;
        bool reached = false;
    };
    std::optional<Pending> pending_;
};

}  // namespace app
