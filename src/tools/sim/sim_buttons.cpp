/*
 * Parses BUTTON@SECONDS texts, taps the named buttons during a run and judges whether the game
 * took each press. A press takes a snapshot of the game, listens for the button's click and sends
 * a tap; a later frame takes a second snapshot and compares the two. Only one press is in flight
 * at a time, so its before and after states are not mixed with those of another press.
 */
#include "tools/sim/sim_buttons.h"

#include <algorithm>
#include <charconv>

#include "app/game_host.h"
#include "tools/sim/sim_abilities.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/sim_session.h"
#include "tools/sim/trace_recorder.h"
#include "flow/game_manager.h"
#include "platform/input.h"
#include "platform/number_chars.h"
#include "platform/runtime.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"
#include "screens/settings_panel_view.h"

namespace app {

namespace {

// The objects the interface names its buttons by (see the screens' composition).
const char* ObjectName(const std::string& button) {
    // Parsing accepts a name only if it has an entry here, while its error message lists
    // ButtonNames(), so the two lists must be kept in step.
    if (button == "next") return "NextLevelButton";
    if (button == "retry") return "RetryButton";
    if (button == "settings") return "SettingsButton";
    if (button == "settings-close") return "CloseButton";
    if (button == "restart") return "RestartButton";
    if (button == "sound") return "SoundButton";
    if (button == "vibration") return "VibrationButton";
    if (button == "continue") return "ContinueButton";
    return nullptr;
}

}  // namespace

const std::vector<std::string>& ButtonNames() {
    static const std::vector<std::string> kNames{"next",  "retry", "settings",  "settings-close",
                                                 "restart", "sound", "vibration", "continue"};
    return kNames;
}

std::optional<ButtonPress> ParseButtonPress(const std::string& text, std::string& error) {
    const size_t at = text.find('@');
    ButtonPress press;
    if (at != std::string::npos) press.button = text.substr(0, at);
    // The name is checked before the time, so "foo@x" is refused for its name and "next@x" for its
    // seconds.
    if (at == std::string::npos || !ObjectName(press.button)) {
        error = "\"" + text + "\" is not BUTTON@SECONDS with BUTTON one of";
        for (const auto& name : ButtonNames()) error += " " + name;
        return std::nullopt;
    }
    if (!ParsePressSeconds(text, at, press.seconds, error)) return std::nullopt;
    return press;
}

ButtonPresser::ButtonPresser(SimSession& session, std::vector<ButtonPress> presses)
    : session_(session), presses_(std::move(presses)) {
    // Presses due at the same time keep their given order: of "settings@3" and "sound@3" the first
    // listed is tapped first, the other in a later frame.
    std::stable_sort(presses_.begin(), presses_.end(),
                     [](const ButtonPress& a, const ButtonPress& b) { return a.seconds < b.seconds; });
    // Without presses no hook is added, and frameHook_ stays 0, which tells the destructor there
    // is none to remove.
    if (!presses_.empty()) frameHook_ = session_.host().runtime().AddFrameHook([this] { OnFrame(); });
}

ButtonPresser::~ButtonPresser() {
    // The run can end with a press still waiting. Its listener captures this object, so it must
    // come off unless the button is already gone.
    if (pending_)
        if (auto* b = pending_->button.get()) b->onClick.RemoveListener(pending_->listener);
    if (frameHook_) session_.host().runtime().RemoveFrameHook(frameHook_);
}

// Without a game manager levelChanging and playing stay false, and the settings count as shown
// whenever an object of their view type is found.
ButtonPresser::Snapshot ButtonPresser::Take() const {
    engine::Runtime& rt = session_.host().runtime();
    Snapshot s;
    if (auto* game = rt.FindObjectOfType<Managers::GameManager>()) {
        s.levelChanging = game->IsLevelChanging();
        s.playing = game->State == Managers::GameState::Playıng;
    }
    s.settingsShown = rt.FindObjectOfType<Corvane::UIViewManager::SettingsPanelView>() != nullptr;
    return s;
}

void ButtonPresser::OnFrame() {
    // Answering first empties pending_, so a press that is already due can go in this same frame
    // instead of one later.
    if (pending_ && session_.frame() > pending_->frame) Answer();
    // One press at a time: a press due while another waits for its frame goes in the frame after.
    if (!pending_ && next_ < presses_.size() && session_.gameSeconds() >= presses_[next_].seconds)
        Press(presses_[next_++].button);
}

// `name` must be one that ObjectName knows, as its result goes to Find unchecked.
void ButtonPresser::Press(const std::string& name) {
    engine::Runtime& rt = session_.host().runtime();
    engine::SceneObject* object = rt.Find(ObjectName(name));
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    // No tap is sent in this case and pending_ stays empty, so the refusal is traced at once and
    // the next press need not wait.
    if (!button || !rect || !button->isActiveAndEnabled() || !button->IsInteractable()) {
        session_.recorder().Emit("press",
                                 {{"button", name}, {"accepted", false}, {"reason", "not on the screen"}});
        return;
    }
    Pending p;
    p.name = name;
    p.frame = session_.frame();
    p.before = Take();
    p.button = button;
    // The press is taken at the start of the next frame, as a pointer's press and release would be.
    pending_ = std::move(p);
    // The listener writes through pending_, which is therefore filled first. It only notes that
    // the click arrived; a control lying over the button would take the tap and leave `reached`
    // false.
    pending_->listener = button->onClick.AddListener([this] {
        if (pending_) pending_->reached = true;
    });
    rt.input().Tap(rect->screenRect().center());
}

void ButtonPresser::Answer() {
    Pending p = std::move(*pending_);
    pending_.reset();
    if (auto* b = p.button.get()) b->onClick.RemoveListener(p.listener);
    const Snapshot after = Take();
    // For sound and vibration the click alone counts. The other buttons must also show their
    // effect: a second "next" while a level is already changing reaches its button, but
    // levelChanging was true before the tap, so it is not accepted.
    bool accepted = p.reached;
    if (p.name == "next" || p.name == "retry" || p.name == "restart")
        accepted = accepted && !p.before.levelChanging && after.levelChanging;
    else if (p.name == "settings")
        accepted = accepted && after.settingsShown;
    else if (p.name == "settings-close")
        accepted = accepted && !after.settingsShown;
    else if (p.name == "continue")
        accepted = accepted && !p.before.playing && after.playing;
    // A press that reached its button but had no effect is traced as not accepted without a
    // reason; the reason is kept for clicks that never arrived.
    if (p.reached)
        session_.recorder().Emit("press", {{"button", p.name}, {"accepted", accepted}});
    else
        session_.recorder().Emit(
            "press", {{"button", p.name}, {"accepted", accepted}, {"reason", "another control took the press"}});
}

}  // namespace app
