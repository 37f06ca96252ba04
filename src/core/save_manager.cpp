/*
 * Passes loading and saving of the level progress on to the injected ILevelProgressStore, and
 * writes the usage counters and milestone flags from the public fields through SaveValue. Awake
 * loads and quitting saves, so Inject has to come before Awake for the load to find its store.
 * Without a store, both directions log a warning and leave the progress alone.
 */
#include "core/save_manager.h"

#include "core/keys.h"
#include "platform/di/container.h"
#include "platform/log.h"

namespace Corvane {

void SaveManager::Inject(engine::Container& container) {
    levelManager = container.TryResolve<ILevelProgressStore>();
}

void SaveManager::Awake() { LoadLevelProgress(); }

void SaveManager::OnApplicationQuit() {
    // The progress is written before the flush, so that its values are part of that last attempt.
    SaveLevelProgress();
    // Anything still waiting for a writable file gets its last chance.
    engine::SaveStore::Current().Flush();
}

void SaveManager::LoadOnAwake() { LoadLevelProgress(); }

void SaveManager::SaveOnExit() { SaveLevelProgress(); }

void SaveManager::LoadLevelProgress() {
    if (ILevelProgressStore* levels = levelManager.get()) {
        levels->LoadValues();
    } else {
        engine::Log::Warning("SaveManager has no level manager; the level progress is not loaded");
    }
}

void SaveManager::SaveLevelProgress() {
    if (ILevelProgressStore* levels = levelManager.get()) {
        levels->SaveValues();
    } else {
        engine::Log::Warning("SaveManager has no level manager; the level progress is not saved");
    }
}

void SaveManager::SaveLifeTimeElapsedTime() {
    SaveValue(Keys::LIFE_TIME_ELAPSED_TIME_SAVE_KEY, lifeTimeElapsedTime);
}

void SaveManager::SaveTimeSpentEvent() {
    const std::string prefix = Keys::TIME_SPENT_EVENT_SAVE_KEY;
    const std::pair<int, bool> milestones[] = {
        {5, timeSpentEventSentMin5},   {10, timeSpentEventSentMin10}, {15, timeSpentEventSentMin15},
        {20, timeSpentEventSentMin20}, {25, timeSpentEventSentMin25}, {30, timeSpentEventSentMin30},
        {40, timeSpentEventSentMin40}, {50, timeSpentEventSentMin50},
    };
    // Each flag has a key of its own, the prefix followed by the minutes, so 5 and 50 stay apart.
    // The flags are bools, which sends them to SetBool.
    for (const auto& [minutes, sent] : milestones) SaveValue(prefix + std::to_string(minutes), sent);
}

void SaveManager::SaveWatchedRewardedCount() {
    SaveValue(Keys::WATCHED_REWARDED_COUNT_SAVE_KEY, watchedRewardedCount);
}

void SaveManager::SaveWatchedInterCount() {
    SaveValue(Keys::WATCHED_INTER_COUNT_SAVE_KEY, watchedInterCount);
}

}  // namespace Corvane
