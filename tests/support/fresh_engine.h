// A fresh engine for a test. The engine keeps some state for the whole process: the log's stderr level,
// the screen, the global random generator, the registered templates and materials, the walkable areas,
// the save store, the service back ends (analytics, remote values, social events, haptics, debug
// console) and the audio output and listener volume. ResetEngineState() puts all of it back as a
// process starts. Everything else (time, input, tweens, timers, routines, scenes, the injection
// container) belongs to a Runtime and starts fresh with each one.
#pragma once

#include <memory>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/navmesh.h"
#include "platform/prefab.h"
#include "platform/random.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "platform/screen.h"
#include "platform/sdk/sdk.h"

namespace test_support {

// Log sinks are left alone: each LogCapture removes its own.
inline void ResetEngineState() {
    engine::Log::SetStderrLevel(engine::LogLevel::Info);
    engine::Log::SetStderrEnabled(true);
    engine::Screen::Reset();
    engine::Random::Reset();
    engine::PrefabRegistry::Clear();
    engine::MaterialLibrary::Clear();
    engine::NavMesh::Clear();
    engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
    engine::Sdk::ResetToRecording();
    engine::Audio::SetOutput(nullptr);
    engine::AudioListener::setVolume(1.0f);
}

// Resets the engine's process-wide state when it is made and again when it goes. Made the first base of
// a fixture, it resets before the fixture's runtime exists and after that runtime is torn down (with
// every OnDisable and OnDestroy run), so no test starts from what another left behind.
class FreshEngine {
  public:
    FreshEngine() { ResetEngineState(); }
    ~FreshEngine() { ResetEngineState(); }
    FreshEngine(const FreshEngine&) = delete;
    FreshEngine& operator=(const FreshEngine&) = delete;
};

}  // namespace test_support
