/*
 * Changes the engine's process-wide state, then checks that a FreshEngine puts it back on
 * construction and again on destruction. The random generators are compared with states captured
 * right after a reset, so no seed has to be written here.
 */
#include "support/fresh_engine.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdk/recording.h"

namespace {

// Every piece of process-wide engine state is changed, then put back as a process starts.
TEST(FreshEngine, PutsBackEverythingTheEngineKeepsForTheProcess) {
    test_support::ResetEngineState();
    const engine::Rng::State startGlobal = engine::Random::GetState();
    const engine::Rng::State startFresh = engine::Rng().GetState();

    engine::Screen::SetSize(100, 200);
    engine::Screen::setOrientation(engine::ScreenOrientation::LandscapeLeft);
    engine::Random::Range(0, 100);
    // The temporary is thrown away. What counts is that a generator made after the reset still
    // begins in the state recorded in startFresh.
    engine::Rng();
    engine::PrefabRegistry::Register("Left", [](engine::SceneObject&) {});
    engine::Material material;
    material.name = "LeftMaterial";
    engine::MaterialLibrary::Add(material);
    engine::NavMesh::AddWalkableRect({0, 0, 0}, {1, 0, 1});
    engine::SaveStore::Current().SetInt("left", 1);
    // Holding this pointer keeps the old recorder alive, so a replacement cannot reuse its address
    // and the inequality below really means another object.
    auto analytics = std::make_shared<engine::RecordingAnalytics>();
    engine::Sdk::SetAnalytics(analytics);
    engine::Audio::SetOutput(std::make_shared<engine::RecordingAudioOutput>());
    engine::AudioListener::setVolume(0.25f);

    {
        test_support::FreshEngine fresh;
        EXPECT_EQ(engine::Screen::width(), 540);
        EXPECT_EQ(engine::Screen::height(), 960);
        EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
        EXPECT_EQ(engine::Random::GetState(), startGlobal);
        EXPECT_EQ(engine::Rng().GetState(), startFresh);
        EXPECT_FALSE(engine::PrefabRegistry::Has("Left"));
        EXPECT_FALSE(engine::MaterialLibrary::Has("LeftMaterial"));
        EXPECT_EQ(engine::NavMesh::rectCount(), 0);
        EXPECT_EQ(engine::SaveStore::Current().GetInt("left", -1), -1);
        EXPECT_NE(&engine::Sdk::Analytics(), analytics.get());
        EXPECT_NE(dynamic_cast<engine::RecordingAnalytics*>(&engine::Sdk::Analytics()), nullptr);
        EXPECT_NE(engine::Audio::recorder(), nullptr);
        EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
        // Changes the size once more, so that 540 after the scope can come only from the
        // destructor.
        engine::Screen::SetSize(10, 10);
    }
    // And again when it goes.
    EXPECT_EQ(engine::Screen::width(), 540);
}

}  // namespace
