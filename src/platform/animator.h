// Animator: the state a model's animation is in, driven by named triggers and parameters. Plain
// data for a front end to pose the model; headless it keeps the same states and a log of triggers.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/component.h"

namespace engine {

// An authored transition: from `fromState` ("Any" for every state) on `trigger` to `toState`. With
// `returnAfter` > 0 the animator goes on to `returnToState` after that many seconds in `toState`
// (an attack that falls back to idle).
struct AnimatorTransition {
    std::string fromState = "Any";
    std::string trigger;
    std::string toState;
    float returnAfter = 0.0f;
    std::string returnToState;
};

// A trigger is consumed by the first authored transition for it that applies from the current state;
// with no authored transition for that trigger at all, the state named like the trigger becomes
// current. A trigger that authored transitions name but none applies stays set until one does or it is
// reset. While the animator is disabled or inactive, triggers wait for its next update.
class Animator : public Behaviour {
  public:
    std::string defaultState = "Idle";
    std::vector<AnimatorTransition> transitions;
    float speed = 1.0f;
    bool useUnscaledTime = false;
    // Runs on every change of state with the old and the new state.
    std::function<void(const std::string& from, const std::string& to)> onStateChanged;

    void AddTransition(AnimatorTransition t) { transitions.push_back(std::move(t)); }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return pendingTriggers_.count(name) != 0; }
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const;

    // Jumps to a state at once; any pending return is dropped.
    void Play(const std::string& stateName);
    const std::string& currentState() const;
    bool IsInState(const std::string& stateName) const { return currentState() == stateName; }
    // Seconds spent in the current state (scaled by `speed`).
    float stateTime() const;

    // Every trigger ever set, in order (for tests and traces).
    const std::vector<std::string>& triggerLog() const { return triggerLog_; }
    void ClearTriggerLog() { triggerLog_.clear(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    // An animator with no trigger waiting and no return due has nothing to do in a frame but count the
    // time in its state, and that is read off the clock instead: it sleeps until a trigger waits.
    void Sleep();
    void Wake();
    double Clock() const;
    void ProcessTriggers();
    void EnterState(const std::string& state, float returnAfter, const std::string& returnTo);
    bool CanProcessNow() const;

    std::string current_;
    float stateTime_ = 0;
    double sleptAt_ = 0;  // the clock when it went to sleep
    float returnAfter_ = 0;
    std::string returnTo_;
    std::set<std::string> pendingTriggers_;
    std::vector<std::string> triggerOrder_;
    std::vector<std::string> triggerLog_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
};

}  // namespace engine
