// Keeps the interstitial cadence for as long as the app runs: in its looping mode it counts down a period
// of game time and reports each interstitial as a started-and-completed analytics level whose number is
// the persistent counter "interLevelNo". Survives scene loads.
#pragma once

#include "core/singleton.h"
#include "platform/routine.h"

namespace Tracking {

enum class InterLogic { ManualTrigger = 0, IncrementalLoop = 1 };

class InterstitialHandler : public Corvane::Core::Singleton<InterstitialHandler> {
  public:
    static constexpr std::string_view kTypeName = "Tracking.InterstitialHandler";

    InterLogic interstitialLogic = InterLogic::ManualTrigger;
    int interstitialCallPeriod = 90;  // seconds of game time
    int interstitialCounter = 90;     // seconds left

    void Awake() override;
    void Start() override;

    void StopInterCycle();
    // Reports one interstitial; callable without a handler.
    static void ShowInterWithTolvexEvents();

    bool cycleRunning() const { return static_cast<bool>(interCycleRoutine); }

  private:
    void StartInterCycle();
    engine::Routine InterstitialCycle();

    engine::RoutineHandle interCycleRoutine;
};

}  // namespace Tracking
