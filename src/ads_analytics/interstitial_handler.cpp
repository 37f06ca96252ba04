/*
 * Counts down in one-second steps inside a routine and reports an interstitial each time the count
 * runs out. Start launches the routine only in IncrementalLoop mode, and interCycleRoutine tells
 * whether one is held.
 */
#include "ads_analytics/interstitial_handler.h"

#include <limits>

#include "core/keys.h"
#include "core/save_manager.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/sdk/sdk.h"

namespace Tracking {

void InterstitialHandler::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void InterstitialHandler::Start() {
    if (interstitialLogic == InterLogic::IncrementalLoop) StartInterCycle();
}

void InterstitialHandler::StartInterCycle() {
    // Two routines would both decrement the shared interstitialCounter and shorten the period, so
    // the old one is stopped first.
    StopInterCycle();
    interCycleRoutine = StartRoutine(InterstitialCycle());
}

void InterstitialHandler::StopInterCycle() {
    if (!interCycleRoutine) return;
    StopRoutine(interCycleRoutine);
    interCycleRoutine = {};
}

engine::Routine InterstitialHandler::InterstitialCycle() {
    engine::Log::Warning("Inter counter has begun!");
    interstitialCounter = interstitialCallPeriod;
    for (;;) {
        co_await engine::WaitForSeconds{1.0f};
        // A period of 90 reports after 90 waits; zero or a negative period still waits one second
        // between reports.
        if (--interstitialCounter <= 0) {
            ShowInterWithTolvexEvents();
            interstitialCounter = interstitialCallPeriod;
        }
    }
}

void InterstitialHandler::ShowInterWithTolvexEvents() {
    using Corvane::SaveManager;
    // A save edited up to the largest int would overflow the count: the number stays at the limit.
    const int saved = SaveManager::LoadValue<int>(Keys::INTER_LEVEL_NO, 0);
    // With nothing saved the first report is number 1.
    const int n = saved < std::numeric_limits<int>::max() ? saved + 1 : saved;
    engine::Sdk::Analytics().LevelStarted(n);
    engine::Sdk::Analytics().LevelCompleted(n);
    SaveManager::SaveValue<int>(Keys::INTER_LEVEL_NO, n);
    engine::Log::Warning("Inter has been shown! EventNo: " + std::to_string(n));
}

}  // namespace Tracking
