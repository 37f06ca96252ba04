// The game's facade over the save store: typed SaveValue / LoadValue that every part uses (no cache:
// each call reads or writes the store), the level progress loaded when the manager is created and saved
// on exit and quit, and save operations for the usage counters and play-time milestones.
//
// levelManager is injected: the container resolves ILevelProgressStore, which the level manager
// implements, so this folder needs nothing of the level flow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/interface_ref.h"
#include "core/level_progress_store.h"
#include "core/singleton.h"
#include "platform/save/save_store.h"

namespace Corvane {

class SaveManager : public Core::Singleton<SaveManager> {
  public:
    static constexpr std::string_view kTypeName = "Corvane.SaveManager";

    int watchedInterCount = 0;
    int watchedRewardedCount = 0;
    float lifeTimeElapsedTime = 0.0f;
    bool timeSpentEventSentMin5 = false;
    bool timeSpentEventSentMin10 = false;
    bool timeSpentEventSentMin15 = false;
    bool timeSpentEventSentMin20 = false;
    bool timeSpentEventSentMin25 = false;
    bool timeSpentEventSentMin30 = false;
    bool timeSpentEventSentMin40 = false;
    bool timeSpentEventSentMin50 = false;
    Core::InterfaceRef<ILevelProgressStore> levelManager;

    // Stores `value` under `key` in the current save store; T is bool, int or float.
    template <class T>
    static void SaveValue(const std::string& key, T value) {
        static_assert(IsSaveType<T>, "the save store keeps bool, int and float values");
        engine::SaveStore& store = engine::SaveStore::Current();
        if constexpr (std::is_same_v<T, bool>) {
            store.SetBool(key, value);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            store.SetInt(key, value);
        } else {
            store.SetFloat(key, value);
        }
    }

    // The value stored under `key`, or `defaultValue` when the key is absent.
    template <class T>
    static T LoadValue(const std::string& key, T defaultValue) {
        static_assert(IsSaveType<T>, "the save store keeps bool, int and float values");
        engine::SaveStore& store = engine::SaveStore::Current();
        if constexpr (std::is_same_v<T, bool>) {
            return store.GetBool(key, defaultValue);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            return store.GetInt(key, defaultValue);
        } else {
            return store.GetFloat(key, defaultValue);
        }
    }

    // Opens a batch on the current store: the writes made while it lives reach the disk together or not
    // at all (a level's result: its counters, its gold).
    [[nodiscard]] static engine::SaveBatch Batch() { return engine::SaveBatch(engine::SaveStore::Current()); }

    void Inject(engine::Container& container) override;
    // Loads the level progress.
    void Awake() override;
    void OnApplicationQuit() override;

    void LoadOnAwake();
    void SaveOnExit();
    void SaveLifeTimeElapsedTime();
    // The eight milestone flags, in ascending order of minutes, under "timeSpentEvent<minutes>".
    void SaveTimeSpentEvent();
    void SaveWatchedRewardedCount();
    void SaveWatchedInterCount();

  private:
    template <class T>
    static constexpr bool IsSaveType =
        std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float>;

    void LoadLevelProgress();
    void SaveLevelProgress();
};

}  // namespace Corvane
