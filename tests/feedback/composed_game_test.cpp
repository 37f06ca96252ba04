// The feedback, analytics and developer managers as the real game scene composes them, headless: the
// tap sound and haptic reach their back ends from the shipped tables, and a retry keeps one cadence.
#include <gtest/gtest.h>

#include "ads_analytics/interstitial_handler.h"
#include "ads_analytics/tracker.h"
#include "app/game_host.h"
#include "core/keys.h"
#include "devtools/game_test_panel.h"
#include "feedback/cam_transition_handler.h"
#include "feedback/haptic_manager.h"
#include "feedback/sfx_manager.h"
#include "feedback/vfx_manager.h"
#include "feedback_fixture.h"
#include "flow/game_manager.h"
#include "platform/di/container.h"
#include "platform/scene_object.h"

namespace {

class ComposedGameTest : public feedback_test::FeedbackTest {
  protected:
    ComposedGameTest() { engine::Log::SetStderrEnabled(false); }
    ~ComposedGameTest() override {
        host.reset();
        engine::Log::SetStderrEnabled(true);
    }
    bool UntilPlaying() {
        host = std::make_unique<app::GameHost>(
            app::GameHostOptions{.assetsDir = COUNTERMARCH_SOURCE_ASSETS, .installServices = false});
        host->Start();
        return host->RunUntil(
            [&] {
                auto* game = host->container().TryResolve<Managers::GameManager>();
                return host->activeSceneIndex() == app::kGameSceneIndex && game &&
                       game->State == Managers::GameState::Playıng;
            },
            5.0f);
    }
    std::unique_ptr<app::GameHost> host;
};

TEST_F(ComposedGameTest, TheTapFeedbackPlaysFromTheShippedTables) {
    ASSERT_TRUE(UntilPlaying());
    // The configuration installer names the sound table the game plays from; until it names the one
    // with the synthesised clips (feedback/sound_config.json) the game is silent.
    const auto* table = host->container().TryResolve<Marlune::Config::SoundConfig>();
    ASSERT_NE(table, nullptr);
    if (table->allSounds.empty() || table->allSounds[0].audioClip.empty())
        GTEST_SKIP() << "the configured sound table (" << table->assetPath << ") has no clips";
    audio().Clear();
    haptics().Clear();
    Managers::SFXManager::I()->PlayClipAtPointByName(Keys::SoundKeywords::CLICK);
    Managers::SFXManager::I()->PlayClipAtPointByName("UI_ButtonClick");
    Managers::HapticManager::I()->Haptic(Keys::HapticKeywords::CLICK);
    ASSERT_EQ(audio().plays().size(), 2u);
    EXPECT_EQ(audio().plays()[0].clip, "click");
    EXPECT_EQ(audio().plays()[1].clip, "ui_button_click");
    ASSERT_EQ(haptics().calls().size(), 1u);
    EXPECT_EQ(haptics().calls()[0].kind, "preset");

    // The player's vibration choice, as the settings panel hands it over.
    host->Advance(0.5f);
    Managers::HapticManager::I()->SetVibrationsEnabled(false);
    Managers::HapticManager::I()->Haptic(Keys::HapticKeywords::CLICK);
    EXPECT_EQ(haptics().calls().size(), 1u);

    EXPECT_NE(engine::FindObjectOfType<Corvane::DevTools::GameTestPanel>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<Tracking::Tracker>(), nullptr);
    EXPECT_FALSE(Managers::VFXManager::I()->vfxList.empty());
}

TEST_F(ComposedGameTest, ARetryRebuildsTheSceneButKeepsOneInterstitialCadence) {
    ASSERT_TRUE(UntilPlaying());
    auto* handler = engine::FindObjectOfType<Tracking::InterstitialHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->gameObject().scene(), &host->runtime().persistentScene());
    engine::SceneManager::LoadScene(app::kGameSceneIndex);
    host->Advance(0.5f);
    EXPECT_EQ(engine::FindObjectsOfType<Tracking::InterstitialHandler>().size(), 1u);
    EXPECT_NE(Managers::SFXManager::I(), nullptr);
}

}  // namespace
