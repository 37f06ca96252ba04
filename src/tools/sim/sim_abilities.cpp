/*
 * Parses ID@SECONDS texts and makes the timed ability presses they describe from a frame hook
 * while the session runs. Each frame first finds an ability controller if none is followed, then
 * reports a press from an earlier frame that no outcome answered, then makes the presses that have
 * come due. The outcome listener clears the waiting press, so whatever is still waiting a frame
 * later went unanswered.
 */
#include "tools/sim/sim_abilities.h"

#include <algorithm>

#include "app/game_host.h"
#include "core/game_events.h"
#include "abilities/ability_controller.h"
#include "platform/input.h"
#include "platform/number_chars.h"
#include "platform/runtime.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"
#include "screens/abilty_button_controller.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/sim_session.h"
#include "tools/sim/trace_recorder.h"

namespace app {

using Marlune::MatchArea::AbilityController;
using Marlune::MatchArea::AbilityOutcome;
using Marlune::MatchArea::AbiltyState;

// `at` must be the index of a real "@". The number has to run to the end of the text, so
// "Retake@5" gives 5 while "Retake@5s" and "Retake@" are refused. The negated comparison also
// refuses NaN, which a test for seconds < 0.0 would let through.
bool ParsePressSeconds(const std::string& text, size_t at, double& seconds, std::string& error) {
    const char* begin = text.data() + at + 1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::FromChars(begin, end, seconds);
    if (begin == end || ec != std::errc() || ptr != end || !(seconds >= 0.0) || seconds > kMostRunSeconds) {
        error = "\"" + text + "\": SECONDS must be a number from 0 to " +
                std::to_string(static_cast<long long>(kMostRunSeconds));
        return false;
    }
    return true;
}

std::optional<AbilityPress> ParseAbilityPress(const std::string& text, std::string& error) {
    const size_t at = text.find('@');
    AbilityPress press;
    if (at == std::string::npos ||
        !Marlune::MatchArea::ParseAbility(std::string_view(text).substr(0, at), press.id)) {
        error = "\"" + text + "\" is not ID@SECONDS with ID Retake, AddCollectTile, InstantAdd or 0..2";
        return std::nullopt;
    }
    if (!ParsePressSeconds(text, at, press.seconds, error)) return std::nullopt;
    return press;
}

AbilityPresser::AbilityPresser(SimSession& session, std::vector<AbilityPress> presses)
    : session_(session), presses_(std::move(presses)) {
    // OnFrame walks the list with one index that only moves forward, so it must be in time order;
    // equal times keep the order they were given in.
    std::stable_sort(presses_.begin(), presses_.end(),
                     [](const AbilityPress& a, const AbilityPress& b) { return a.seconds < b.seconds; });
    frameHook_ = session_.host().runtime().AddFrameHook([this] { OnFrame(); });
}

// The listener and the frame hook both capture this object, so both must be taken off here, while
// the session still exists.
AbilityPresser::~AbilityPresser() {
    Follow(nullptr);
    session_.host().runtime().RemoveFrameHook(frameHook_);
}

// Moves the outcome listener to `controller`, or just drops it for null. The early return keeps a
// second listener off the same controller; for null it also wants outcomeListener_ to be 0, so the
// number left by a vanished controller is still cleared.
void AbilityPresser::Follow(AbilityController* controller) {
    if (followed_.get() == controller && (controller || !outcomeListener_)) return;
    if (auto* old = followed_.get()) old->OnAbilityResolved.RemoveListener(outcomeListener_);
    outcomeListener_ = 0;
    followed_ = controller;
    if (!controller) return;
    // The recorder traces every outcome; a press of ours is answered by one.
    outcomeListener_ = controller->OnAbilityResolved.AddListener([this](const AbilityOutcome&) { pending_.reset(); });
}

void AbilityPresser::OnFrame() {
    // A retry rebuilds the game scene, and its abilities with it: the scene is searched again only once
    // the followed abilities are gone (searching it every frame costs a large board a sixth of its time).
    if (!followed_) Follow(session_.host().runtime().FindObjectOfType<AbilityController>());
    if (pending_ && session_.frame() > pendingFrame_) {
        const AbiltyState id = *pending_;
        pending_.reset();
        Unanswered(id, "button not reached");
    }
    while (next_ < presses_.size() && session_.gameSeconds() >= presses_[next_].seconds)
        Press(presses_[next_++].id);
}

// Only for a press that gets no outcome: the recorder traces outcomes itself, so an answered press
// would appear twice.
void AbilityPresser::Unanswered(AbiltyState id, const char* reason) {
    session_.recorder().Emit(
        "ability", {{"id", Marlune::MatchArea::AbilityName(id)}, {"used", false}, {"reason", reason}});
}

void AbilityPresser::Press(AbiltyState id) {
    engine::Runtime& rt = session_.host().runtime();
    engine::Button* button = nullptr;
    for (auto* c : rt.FindObjectsOfType<Corvane::UIViewManager::AbiltyButtonController>())
        if (c->abilityID == id) button = c->GetComponent<engine::Button>();
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (button && rect && button->isActiveAndEnabled() && button->IsInteractable()) {
        // Taken at the start of the next frame, as a pointer's press and release would be.
        rt.input().Tap(rect->screenRect().center());
        pending_ = id;
        pendingFrame_ = session_.frame();
        return;
    }
    // With no controller to resolve the ability there would be no outcome to trace, so the press
    // is reported here.
    if (!followed_) {
        Unanswered(id, "no game scene");
        return;
    }
    // pending_ stays unset on this path, so OnFrame does not report the press as unreached.
    Corvane::Core::GameEvents::ActivateAbiltyEvent.Invoke(id);
}

}  // namespace app
