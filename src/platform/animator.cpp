/*
 * Runs a small state machine in which named triggers choose the next state and a timer may lead
 * back out of it. SetTrigger queues a name and, on an active animator, resolves the queue at once;
 * Update retries what is left, advances the state's time and fires a due return. Each change of
 * state goes through EnterState. Between events the animator idles, and its time is then worked
 * out from the clock, so Wake has to run before stored time is changed.
 */
#include "platform/animator.h"

#include <algorithm>

#include "platform/runtime.h"

namespace engine {

void Animator::SetTrigger(const std::string& name) {
    triggerLog_.push_back(name);
    // A trigger already waiting keeps its place in the queue, though the log records each call.
    if (pendingTriggers_.insert(name).second) triggerOrder_.push_back(name);
    if (CanProcessNow()) ProcessTriggers();
    if (!pendingTriggers_.empty()) Wake();
}

void Animator::ResetTrigger(const std::string& name) {
    pendingTriggers_.erase(name);
    std::erase(triggerOrder_, name);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::Play(const std::string& stateName) { EnterState(stateName, 0, {}); }

const std::string& Animator::currentState() const { return current_.empty() ? defaultState : current_; }

void Animator::Awake() {
    if (current_.empty()) current_ = defaultState;
}

double Animator::Clock() const {
    if (!Runtime::HasCurrent()) return sleptAt_;  // a runtime being torn down: no time passes
    const TimeState& t = Runtime::Current().time();
    return useUnscaledTime ? t.unscaledTime : t.time;
}

void Animator::Sleep() {
    if (updateIdle()) return;
    sleptAt_ = Clock();
    SetUpdateIdle(true);
}

void Animator::Wake() {
    if (!updateIdle()) return;
    // Read before the idle flag is cleared, because stateTime() adds the slept time only while
    // idle.
    stateTime_ = stateTime();
    SetUpdateIdle(false);
}

float Animator::stateTime() const {
    if (!updateIdle()) return stateTime_;
    // With 1 s stored, asleep since 10, the clock at 12 and speed 0.5, this gives 2 s.
    return stateTime_ + static_cast<float>(Clock() - sleptAt_) * speed;
}

void Animator::OnEnable() {
    // Time in a state counts only while the animator runs; it sleeps again after its next update.
    Wake();
}

// Banks the slept time now, so the disabled period is not counted as time in the state.
void Animator::OnDisable() { Wake(); }

bool Animator::CanProcessNow() const { return isActiveAndEnabled(); }

void Animator::ProcessTriggers() {
    // Triggers are handled in the order they were set; each may move the state on, which can make a
    // later trigger's transition apply.
    auto order = triggerOrder_;
    for (const std::string& trigger : order) {
        // A state callback may have reset or consumed this trigger after the queue was copied.
        if (!pendingTriggers_.count(trigger)) continue;
        bool authored = false;
        const AnimatorTransition* chosen = nullptr;
        for (auto& t : transitions) {
            if (t.trigger != trigger) continue;
            authored = true;
            if (t.fromState == "Any" || t.fromState == currentState()) {
                chosen = &t;
                break;
            }
        }
        if (authored && !chosen) continue;
        // Removed before the state is entered, so a callback that sets the same trigger again
        // queues a new one.
        pendingTriggers_.erase(trigger);
        std::erase(triggerOrder_, trigger);
        if (chosen) {
            AnimatorTransition t = *chosen;  // the callback may edit the list
            EnterState(t.toState, t.returnAfter, t.returnToState);
        } else {
            EnterState(trigger, 0, {});
        }
    }
}

void Animator::EnterState(const std::string& state, float returnAfter, const std::string& returnTo) {
    std::string from = currentState();
    // Must precede the reset below: waking writes the slept time into stateTime_.
    Wake();
    current_ = state;
    stateTime_ = 0;
    returnAfter_ = returnTo.empty() ? 0 : returnAfter;
    returnTo_ = returnTo;
    if (onStateChanged) onStateChanged(from, state);
}

void Animator::Update() {
    ProcessTriggers();
    float dt = (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    stateTime_ += dt;
    if (returnAfter_ > 0 && stateTime_ >= returnAfter_) {
        // EnterState clears returnTo_ before its callback reads the name, so it needs a copy.
        std::string to = returnTo_;
        EnterState(to, 0, {});
    }
    if (pendingTriggers_.empty() && returnAfter_ <= 0) Sleep();
}

}  // namespace engine
