// The screens in the real game scene, headless: a won level shows the win panel, pays the level's gold
// into the save store and goes on with the next-level button; a lost level shows the lost panel and the
// retry button reloads the game scene; the settings panel opens from the game panel and its vibration
// switch reaches the haptic manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/onborading_controller.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "economy/currency_panel_view.h"
#include "economy/money_panel_view.h"
#include "feedback/haptic_manager.h"
#include "feedback/music_player.h"
#include "abilities/ability_controller.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/level_setup_handler.h"
#include "platform/audio.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/recording.h"
#include "platform/screen.h"
#include "platform/sdk/sdk.h"
#include "support/fresh_game.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "screens/corvane_ui_button.h"
#include "screens/lost_panel_view.h"
#include "screens/panel_views.h"
#include "screens/settings_panel_view.h"
#include "screens/toast_view.h"
#include "screens/unlock_panel_view.h"
#include "screens/ui_manager.h"
#include "screens/view_manager.h"
#include "screens/win_panel_view.h"

namespace screens_test {
namespace {

using namespace Corvane::UIViewManager;
using Managers::GameState;

// The earlier first three levels: these tests play the game scene on a list that does not change with
// the shipped curve.
const std::filesystem::path kLegacyLevels =
    std::filesystem::path(COUNTERMARCH_FIXTURES) / "sim" / "legacy" / "level_config.json";

// Plays the real game scene against a recording analytics and a save store in memory. SetUp
// installs both and Start() builds the host, so a test can fill the store between the two calls to
// begin with saved gold or progress. After that, Press and TapTile act as the player, while Shown,
// Count, Sounds and the store tell what came of it.
class ScreensInTheGameScene : public ::testing::Test, private test_support::FreshGame {
  protected:
    void SetUp() override {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        analytics = std::make_shared<engine::RecordingAnalytics>();
        engine::Sdk::SetAnalytics(analytics);
        store = std::make_shared<engine::MemorySaveStore>();
        engine::SaveStore::SetCurrent(store);
    }
    // The host goes while the fixture still holds the store and the analytics. If a test ended
    // before Start(), the pointer is null and reset does nothing.
    void TearDown() override { host.reset(); }

    // Returns void because the ASSERT macros need that in a helper. Values a test wants the game
    // to load must be in the store before this call.
    void Start() {
        // The seed and the level list are pinned, because the tests name tiles, gold amounts and
        // hint texts that belong to certain levels.
        host = std::make_unique<app::GameHost>(app::GameHostOptions{.assetsDir = COUNTERMARCH_SOURCE_ASSETS,
                                                                    .installServices = false,
                                                                    .seed = 7,
                                                                    .levelConfigFile = kLegacyLevels});
        ASSERT_TRUE(host->Start()) << host->levelError();
        ASSERT_TRUE(UntilPlaying());
    }
    // Steps the host until the game scene is active and its manager reports play, for at most ten
    // seconds. It serves the first load and the reload after a retry alike; false means the time
    // ran out.
    bool UntilPlaying() {
        return host->RunUntil(
            [&] {
                // Looked up again at every check instead of being kept, because a load can replace
                // the manager. While there is none, the answer is simply "not yet".
                auto* game = Game();
                return host->activeSceneIndex() == app::kGameSceneIndex && game &&
                       game->State == GameState::Playıng;
            },
            10.0f);
    }
    Managers::GameManager* Game() { return host->container().TryResolve<Managers::GameManager>(); }
    Marlune::Managers::LevelManager* Levels() {
        return host->container().TryResolve<Marlune::Managers::LevelManager>();
    }
    template <class T>
    T* View() {
        return ViewManager::I()->GetView<T>();
    }
    template <class T>
    bool Shown() {
        // A view that does not exist counts as not shown, so EXPECT_FALSE(Shown<...>()) also
        // passes when the panel is missing from the scene.
        T* view = View<T>();
        return view && view->gameObject().activeSelf();
    }
    std::string LevelLabel() { return Managers::UIManager::I()->levelNumberText->text; }
    // A player's tap on the button, then the frames until its effect.
    void Press(const engine::Selectable& button) {
        // The result of the click is asserted, so a button that takes no press fails here and not
        // in some later check of its effect.
        ASSERT_TRUE(engine::UiSystem::Click(button));
        host->Step();
        host->Step();
    }
    // Adds one for each event where both the kind and the level match, so a second start of the
    // same level shows up as 2.
    int Count(const std::string& kind, int level) {
        int n = 0;
        for (const auto& e : analytics->events()) n += e.kind == kind && e.level == level;
        return n;
    }
    // A player's tap on a board tile, through the camera's ray, in the next frame.
    void TapTile(int x, int y) {
        auto* tile = GameMechanic::Grid::GridManager::I()->GetGridTile(x, y);
        ASSERT_NE(tile, nullptr);
        engine::Vec3 point = tile->transform().position();
        // The tap has to hit the tile's collider, so the middle of its bounds is the better aim;
        // the tile's own position serves only when it has none.
        if (engine::Collider* box = tile->collider()) point = box->bounds().center;
        const engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(point);
        host->runtime().input().Tap({screen.x, screen.y});
        host->Step();
    }
    // Gives null both when no object has the name and when the object has no Button, so check it
    // before use where the button may be missing.
    engine::Button* Named(const char* name) {
        auto* object = engine::Runtime::Current().Find(name);
        return object ? object->GetComponent<engine::Button>() : nullptr;
    }
    // The sound table's names of the clips played since the recorder was last cleared, in order.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        // The recorder knows clips by name and the sound table by file path, so the path is cut to
        // its stem: "sfx/hit.wav" would compare as "hit". The inner loop stops at the first entry
        // that fits, so one play gives one name at most, and a clip outside the table gives none.
        for (const auto& play : engine::Audio::recorder()->plays())
            for (const auto& entry : host->assets().feedback.soundConfig->allSounds)
                if (play.clip == std::filesystem::path(entry.audioClip).stem().string()) {
                    names.push_back(entry.soundName);
                    break;
                }
        return names;
    }
    static bool Has(const std::vector<std::string>& sounds, const std::string& name) {
        return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
    }
    // Searches the clip names directly and not through the sound table. It counts everything since
    // the recorder was last cleared, so a test that expects exactly one click must not press
    // anything earlier.
    int ClickSounds() {
        int n = 0;
        for (const auto& play : engine::Audio::recorder()->plays())
            n += play.clip.find("ui_button_click") != std::string::npos;
        return n;
    }

    std::shared_ptr<engine::RecordingAnalytics> analytics;
    std::shared_ptr<engine::MemorySaveStore> store;
    // Null until Start() is called; the helpers that go through the host may be used only after
    // it.
    std::unique_ptr<app::GameHost> host;
};

TEST_F(ScreensInTheGameScene, AWonLevelPaysItsRewardAndTheNextLevelButtonGoesOn) {
    Start();
    EXPECT_TRUE(Shown<GamePanelView>());
    EXPECT_TRUE(Shown<CurrencySystem::MoneyPanelView>());
    EXPECT_FALSE(Shown<WinPanelView>());
    EXPECT_FALSE(Shown<LostPanelView>());
    EXPECT_EQ(LevelLabel(), "Level 1");
    host->Advance(0.5f);
    EXPECT_EQ(View<CurrencySystem::MoneyPanelView>()->softCurrencyText->text, "50");

    // Calls the manager directly, so no fight has to be played. The checks that follow run without
    // a frame in between: the panel, the event and the saved gold must all be done when the call
    // returns, and the coins that fly later are only show.
    Game()->LevelCompleted();
    EXPECT_TRUE(Shown<WinPanelView>());
    EXPECT_FALSE(Shown<GamePanelView>());
    EXPECT_EQ(Count("level_completed", 1), 1);
    EXPECT_EQ(store->GetFloat("softCurrencyGold", 0.0f), 60.0f);  // 50 to start, 10 for the first level
    host->Advance(0.6f);
    EXPECT_FALSE(Shown<CurrencySystem::MoneyPanelView>());  // slid away
    int emojis = 0;
    // Adds up the active flags: one emoji of the list is to be picked, not none and not several.
    for (const auto& emoji : View<WinPanelView>()->successEmojis) emojis += emoji->activeSelf();
    EXPECT_EQ(emojis, 1);
    EXPECT_TRUE(View<WinPanelView>()->confettiList[0]->isPlaying());

    // The coins fly and the panel counts up to the paid amount.
    host->Advance(2.5f);
    EXPECT_EQ(View<CurrencySystem::CurrencyPanelView>()->softCurrencyText->text, "60");
    EXPECT_EQ(View<CurrencySystem::CurrencyPanelView>()->rewardText->text, "+10");  // beside the total

    auto* next = engine::FindObjectOfType<CorvaneUIButtonNextLevel>();
    ASSERT_NE(next, nullptr);
    Press(*next->button);
    EXPECT_EQ(ClickSounds(), 1);
    // The button acts after a short delay, so the start of level 2 is awaited for up to a second
    // instead of being expected right after the press.
    ASSERT_TRUE(host->RunUntil([&] { return Count("level_started", 2) == 1; }, 1.0f));
    EXPECT_EQ(LevelLabel(), "Level 2");
    EXPECT_TRUE(Shown<GamePanelView>());
    EXPECT_TRUE(Shown<CurrencySystem::MoneyPanelView>());
    EXPECT_FALSE(Shown<WinPanelView>());
    EXPECT_EQ(Managers::UIManager::I()->currentState, Managers::UIState::Init);
}

TEST_F(ScreensInTheGameScene, QuickPressesOfNextLevelStartOneLevelAndPayOneReward) {
    Start();
    Game()->LevelCompleted();
    host->Advance(3.0f);
    auto* next = engine::FindObjectOfType<CorvaneUIButtonNextLevel>();
    ASSERT_NE(next, nullptr);
    // Both presses reach the button within its delay.
    ASSERT_TRUE(engine::UiSystem::Click(*next->button));
    host->Advance(0.15f);
    // The click itself is accepted again, 0.15 s after the first. What must hold is the level
    // change behind it: level 2 starts once, level 3 not at all, and the gold stays at 50 + 10 =
    // 60.
    ASSERT_TRUE(engine::UiSystem::Click(*next->button));
    host->Advance(2.0f);
    EXPECT_EQ(Count("level_started", 2), 1);
    EXPECT_EQ(Count("level_started", 3), 0);
    EXPECT_EQ(LevelLabel(), "Level 2");
    EXPECT_EQ(store->GetFloat("softCurrencyGold", 0.0f), 60.0f);
    EXPECT_FALSE(Game()->IsLevelChanging());
}

TEST_F(ScreensInTheGameScene, TheSettingsPanelPausesTheGameUntilItCloses) {
    Start();
    host->Advance(0.5f);
    auto* grid = GameMechanic::Grid::GridManager::I();
    // The soldier is taken from its tile before the tap, because the tile lets go of it as soon as
    // it sets off. The Ref follows the object itself, wherever it walks.
    engine::Ref<engine::SceneObject> walker(&grid->GetGridTile(0, 1)->tileItem->gameObject());
    const engine::Vec3 before = walker->transform().position();
    TapTile(0, 1);
    EXPECT_FALSE(grid->GetGridTile(0, 1)->tileItem);
    // Long enough for the soldier to be under way when the panel opens; otherwise a position that
    // does not change would prove nothing about the pause.
    host->Advance(0.3f);

    ASSERT_NE(Named("SettingsButton"), nullptr);
    Press(*Named("SettingsButton"));
    ASSERT_TRUE(Shown<SettingsPanelView>());
    EXPECT_TRUE(engine::Time::paused());
    const engine::Vec3 held = walker->transform().position();
    // The fight's clock waits, the panel's window pops in on real time, and the board takes no tap.
    engine::Ref<engine::SceneObject> other(&grid->GetGridTile(1, 1)->tileItem->gameObject());
    TapTile(1, 1);
    host->Advance(2.0f);
    EXPECT_EQ(walker->transform().position(), held);
    EXPECT_NE(held, before);  // it was walking
    // Compares the tile's item with the one remembered before the tap: the same soldier still
    // stands there, so the tap did not get through the pause.
    EXPECT_EQ(grid->GetGridTile(1, 1)->tileItem.get(), other->GetComponent<GameMechanic::Grid::TileItem>());
    auto* window = View<SettingsPanelView>()->transform().Find("Window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->localScale(), engine::Vec3(1.0f));
    EXPECT_FALSE(Shown<WinPanelView>());
    EXPECT_FALSE(Shown<LostPanelView>());

    ASSERT_NE(Named("CloseButton"), nullptr);
    Press(*Named("CloseButton"));
    EXPECT_FALSE(Shown<SettingsPanelView>());
    EXPECT_FALSE(engine::Time::paused());
    // Once the panel is closed, the walk goes on from where it was held; the pause must not have
    // cancelled it.
    host->Advance(1.0f);
    EXPECT_NE(walker->transform().position(), held);
}

// Level 1 (exit row first): 0 1 0 1 over . 0 1 . ; the colour-0 soldier at (1, 0) is walled in.
TEST_F(ScreensInTheGameScene, EveryEventOfAWonLevelIsHeard) {
    Start();
    host->Advance(0.5f);
    // Drops the sounds of the start, since the next check compares the whole list and not just one
    // name in it.
    engine::Audio::recorder()->Clear();
    auto* grid = GameMechanic::Grid::GridManager::I();
    engine::Ref<engine::SceneObject> walledIn(&grid->GetGridTile(1, 0)->tileItem->gameObject());
    const engine::Vec3 stands = walledIn->transform().position();
    TapTile(1, 0);
    host->Advance(0.1f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Blocked"});
    EXPECT_NE(walledIn->transform().localScale(), grid->GetGridTile(1, 0)->tileItem->ItemScale);  // shaking
    // 0.6 s after the tap the shake is over. Place and scale must be exactly what they were, or
    // repeated taps on a blocked soldier would slowly change it.
    host->Advance(0.5f);
    EXPECT_EQ(grid->GetGridTile(1, 0)->tileItem.get(), walledIn->GetComponent<GameMechanic::Grid::TileItem>());
    EXPECT_EQ(walledIn->transform().position(), stands);
    EXPECT_EQ(walledIn->transform().localScale(), grid->GetGridTile(1, 0)->tileItem->ItemScale);

    // The order is part of the solution: first the three soldiers of colour 0, then the three of
    // colour 1. The walled-in one at (1, 0) can go third, because (0, 1) has left by then and
    // opens a way out over the empty tile (0, 0).
    for (auto [x, y] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 1}, {3, 1}, {2, 0}}) {
        TapTile(x, y);
        host->Advance(0.8f);
    }
    ASSERT_TRUE(host->RunUntil([&] { return Shown<WinPanelView>(); }, 20.0f));
    // The coin sound belongs to the reward after the win panel appears, so the recording has to
    // run on for a while.
    host->Advance(3.0f);
    const std::vector<std::string> heard = Sounds();
    // Asks only that each sound was heard at least once; order and number depend on how the fight
    // goes.
    for (const char* name : {"Click", "Land", "Merge", "Hit", "EnemyFall", "Win", "Coin"})
        EXPECT_TRUE(Has(heard, name)) << name;
    EXPECT_FALSE(Has(heard, "Lose"));
}

TEST_F(ScreensInTheGameScene, TheMusicLoopsAndFollowsTheSoundSwitch) {
    Start();
    auto* music = engine::FindObjectOfType<Managers::MusicPlayer>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->playing());
    bool looping = false;
    // Goes over all the plays, because sound effects lie in the same record; one looping play of a
    // music clip is enough.
    for (const auto& play : engine::Audio::recorder()->plays())
        looping |= play.loop && play.clip.find("music") != std::string::npos;
    EXPECT_TRUE(looping);
    Press(*Named("SettingsButton"));
    host->Advance(1.0f);
    // The switch's button sits on the parent of its on and off images, so it is reached through
    // the image.
    Press(*View<SettingsPanelView>()->soundOnImg->transform().parent()->gameObject().GetComponent<engine::Button>());
    EXPECT_FALSE(music->playing());
    EXPECT_FALSE(store->GetBool("SoundsEnabled", true));
    // Cleared after the switch was pressed, so what remains is the silence test: neither closing
    // the panel nor losing the level may add a sound from the table.
    engine::Audio::recorder()->Clear();
    Press(*Named("CloseButton"));
    Game()->LevelFailed(Managers::LossReason::NoSoldiersLeft);
    host->Advance(2.0f);
    EXPECT_TRUE(Sounds().empty());  // the switch silences the sound effects too
}

TEST_F(ScreensInTheGameScene, TheLostPanelWaitsSaysWhyAndOffersOneContinueForAFullBar) {
    // Saved before Start(), so the game loads with gold to pay for the continue.
    store->SetFloat("softCurrencyGold", 500.0f);
    Start();
    engine::Audio::recorder()->Clear();
    Game()->LevelFailed(Managers::LossReason::BarFull);
    // Half a second after the loss the panel is still held back; one more second and it must be
    // there, together with its sound.
    host->Advance(0.5f);
    EXPECT_FALSE(Shown<LostPanelView>());  // the full bar is seen first
    EXPECT_FALSE(Has(Sounds(), "Lose"));
    host->Advance(1.0f);
    ASSERT_TRUE(Shown<LostPanelView>());
    EXPECT_TRUE(Has(Sounds(), "Lose"));
    LostPanelView* lost = View<LostPanelView>();
    EXPECT_EQ(lost->reasonText->text, "The bar is full");
    ASSERT_TRUE(lost->continueButton->activeSelf());

    // The continue: the extra slot for its gold price, and the level goes on.
    auto* abilities = engine::FindObjectOfType<Marlune::MatchArea::AbilityController>();
    // Taken from the ability settings and not typed in, so a new price does not break the test. It
    // is cast because the store keeps gold as a float.
    const float price =
        static_cast<float>(abilities->Settings().Of(Marlune::MatchArea::AbiltyState::AddCollectTile).goldPrice);
    host->Advance(0.5f);
    Press(*lost->continueButton->GetComponent<engine::Button>());
    // The loss is taken back within the two frames of the press: play goes on with the same board,
    // one slot wider and the price poorer.
    EXPECT_EQ(Game()->State, GameState::Playıng);
    EXPECT_TRUE(abilities->IsExtraCollectTileShown());
    EXPECT_EQ(store->GetFloat("softCurrencyGold", 0.0f), 500.0f - price);
    EXPECT_FALSE(Shown<LostPanelView>());
    EXPECT_TRUE(Shown<GamePanelView>());

    // Lost again on the same level: the reason, but no second continue.
    Game()->LevelFailed(Managers::LossReason::BarFull);
    host->Advance(1.5f);
    ASSERT_TRUE(Shown<LostPanelView>());
    EXPECT_FALSE(lost->continueButton->activeSelf());

    // The last soldier's fall has no continue either.
    Press(*engine::FindObjectOfType<CorvaneUIButtonReloadLevel>()->button);
    ASSERT_TRUE(UntilPlaying());
    Game()->LevelFailed(Managers::LossReason::NoSoldiersLeft);
    host->Advance(1.5f);
    // The retry has loaded the scene again, so the panel is looked up anew; the pointer from
    // before the reload must not be used.
    lost = View<LostPanelView>();
    ASSERT_TRUE(Shown<LostPanelView>());
    EXPECT_EQ(lost->reasonText->text, "No soldiers left");
    EXPECT_FALSE(lost->continueButton->activeSelf());
}

TEST_F(ScreensInTheGameScene, TheTutorialHandPressesOnItsSoldierWithItsLineOfText) {
    Start();
    host->Advance(0.5f);
    auto* hand = engine::FindObjectOfType<GameMechanic::Grid::OnboradingController>();
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(hand->handShown());
    // This pointer is used again after the change to level 2, which works because the next level
    // is played in the same scene, without a reload.
    auto* line = engine::Runtime::Current().Find("OnboardingHint")->transform().Find("Line");
    ASSERT_TRUE(line->gameObject().activeSelf());
    EXPECT_EQ(line->gameObject().GetComponent<engine::Text>()->text, "Tap a soldier with a free path");
    std::vector<float> heights;
    // Eight heights, 0.1 s apart, span 0.7 s of the movement. Where in its cycle the hand starts
    // is not known, so the lowest and the highest are compared and not two fixed moments.
    for (int i = 0; i < 8; ++i) {
        heights.push_back(hand->pressTransform->localPosition().y);
        host->Advance(0.1f);
    }
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GT(*high - *low, 0.2f);  // it goes down and up again

    // The next level has no hand: the line goes with it.
    Game()->LevelCompleted();
    host->Advance(3.0f);
    Press(*engine::FindObjectOfType<CorvaneUIButtonNextLevel>()->button);
    ASSERT_TRUE(host->RunUntil([&] { return Count("level_started", 2) == 1; }, 2.0f));
    host->Advance(0.5f);
    EXPECT_FALSE(line->gameObject().activeSelf());
}

// Level 3 unlocks Retake: its panel gives a free use and never comes back; a press that does nothing
// says why.
TEST_F(ScreensInTheGameScene, AnAbilityIsIntroducedOnceOnItsLevelAndARefusedPressSaysWhy) {
    // Two levels played make the third the current one; it has to be stored before Start() to
    // count.
    store->SetInt("playedLevelCount", 2);
    Start();
    host->Advance(1.0f);
    ASSERT_TRUE(Shown<UnlockPanelView>());
    EXPECT_FALSE(engine::Time::paused());  // the board is not held up
    EXPECT_EQ(View<UnlockPanelView>()->titleText->text, "New: Retake");
    EXPECT_EQ(View<UnlockPanelView>()->descriptionText->text, "Sends the last soldier in the bar back to its tile");
    auto* abilities = engine::FindObjectOfType<Marlune::MatchArea::AbilityController>();
    // Read before the gift, so the check asks for one more and not for a fixed number.
    const int free = abilities->FreeUsesLeft(Marlune::MatchArea::AbiltyState::Retake);
    Press(*Named("TryItButton"));
    EXPECT_FALSE(Shown<UnlockPanelView>());
    EXPECT_FALSE(engine::Time::paused());
    EXPECT_EQ(abilities->FreeUsesLeft(Marlune::MatchArea::AbiltyState::Retake), free + 1);

    // No soldier has been tapped, so the bar is empty and there is nothing to send back; the press
    // is refused and the toast tells the reason.
    Press(*Named("RetakeButton"));
    auto* toast = engine::FindObjectOfType<ToastView>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->shownText(), "Nothing to take back");
    host->Advance(2.0f);
    EXPECT_FALSE(toast->gameObject().activeSelf());

    Press(*Named("SettingsButton"));
    host->Advance(1.0f);
    Press(*Named("RestartButton"));
    // The same level begins again with the same store, so the level number alone must not bring
    // the panel back.
    ASSERT_TRUE(UntilPlaying());
    host->Advance(1.0f);
    EXPECT_FALSE(Shown<UnlockPanelView>());
}

TEST_F(ScreensInTheGameScene, RestartInTheSettingsPanelIsARetry) {
    Start();
    Press(*Named("SettingsButton"));
    host->Advance(1.0f);
    ASSERT_NE(Named("RestartButton"), nullptr);
    Press(*Named("RestartButton"));
    ASSERT_TRUE(UntilPlaying());
    host->Advance(0.5f);
    // One start from Start() and one from the restart, both for level 1.
    EXPECT_EQ(Count("level_started", 1), 2);
    // The settings panel had stopped the clock. The restart has to let it go, or the new scene
    // would stand still.
    EXPECT_FALSE(engine::Time::paused());
    EXPECT_FALSE(Shown<SettingsPanelView>());
    EXPECT_EQ(LevelLabel(), "Level 1");
}

TEST_F(ScreensInTheGameScene, ALostLevelShowsTheLostPanelAndRetryReloadsTheGameScene) {
    Start();
    Game()->LevelFailed();
    host->Advance(1.2f);
    EXPECT_TRUE(Shown<LostPanelView>());
    EXPECT_FALSE(Shown<GamePanelView>());
    EXPECT_FALSE(Shown<WinPanelView>());
    // The fallback of -1 comes back only if nothing was saved under the key, so a loss leaves the
    // stored gold untouched altogether.
    EXPECT_EQ(store->GetFloat("softCurrencyGold", -1.0f), -1.0f);  // nothing paid
    host->Advance(0.5f);

    // A Ref turns false once its object is destroyed, which a plain pointer could not tell. The
    // two are taken before the retry to prove that the scene was really loaded again and not just
    // reset.
    engine::Ref<Marlune::Managers::LevelSetupHandler> oldHandler(
        engine::FindObjectOfType<Marlune::Managers::LevelSetupHandler>());
    engine::Ref<Managers::UIManager> oldScreens(Managers::UIManager::I());
    auto* retry = engine::FindObjectOfType<CorvaneUIButtonReloadLevel>();
    ASSERT_NE(retry, nullptr);
    Press(*retry->button);
    ASSERT_TRUE(UntilPlaying());
    EXPECT_FALSE(oldHandler);
    EXPECT_FALSE(oldScreens);
    EXPECT_FALSE(Levels()->isRestarted);  // taken by the reload
    EXPECT_EQ(Count("level_failed", 1), 1);
    EXPECT_EQ(Count("level_started", 1), 2);  // the same level again
    EXPECT_FALSE(Shown<LostPanelView>());
    EXPECT_TRUE(Shown<GamePanelView>());
    EXPECT_EQ(LevelLabel(), "Level 1");
}

TEST_F(ScreensInTheGameScene, TheVibrationChoiceReachesTheHapticManager) {
    // Stored before Start(), so the manager must pick up the saved choice by itself, without the
    // panel ever being opened.
    store->SetBool("VibrationsEnabled", false);
    Start();
    auto* haptics = engine::FindObjectOfType<Managers::HapticManager>();
    ASSERT_NE(haptics, nullptr);
    EXPECT_FALSE(haptics->isHapticOn);

    auto* open = engine::Runtime::Current().Find("SettingsButton");
    ASSERT_NE(open, nullptr);
    Press(*open->GetComponent<engine::Button>());
    ASSERT_TRUE(Shown<SettingsPanelView>());
    host->Advance(0.5f);
    SettingsPanelView* settings = View<SettingsPanelView>();
    EXPECT_TRUE(settings->vibrationOffImg->activeSelf());

    auto* vibration =
        settings->vibrationOnImg->transform().parent()->gameObject().GetComponent<engine::Button>();
    Press(*vibration);
    // One press has to reach three places: the manager at once, the store for the next run and the
    // image in the panel. The fallback of false in the next check means that a true can only come
    // from the store.
    EXPECT_TRUE(haptics->isHapticOn);
    EXPECT_TRUE(store->GetBool("VibrationsEnabled", false));
    EXPECT_TRUE(settings->vibrationOnImg->activeSelf());
}

// A turn to landscape (or a resized window) while the panels slide in: they end on the new screen, whole.
TEST_F(ScreensInTheGameScene, AfterATurnToLandscapeEveryPanelLiesOnTheScreen) {
    Start();
    // The size changes straight after the start, while the panels still move, so a slide towards a
    // target worked out for the old screen would end in the wrong place.
    engine::Screen::SetSize(960, 540);
    host->Advance(1.0f);
    // Answers with text instead of a bool, so a failed check prints where the panel lies and how
    // big it is. A missing view or one without a rectangle gets its own answer.
    auto onScreen = [](const engine::Component* view) {
        const auto* rect = view ? view->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) return std::string("no rectangle");
        const engine::Rect r = rect->screenRect();
        // The far edges get half a pixel for rounding, so a right edge at 960.4 still passes; the
        // near edges must not go below zero.
        const bool inside = r.x >= 0 && r.y >= 0 && r.x + r.width <= 960.5f && r.y + r.height <= 540.5f;
        return inside ? std::string("on screen")
                      : "at " + std::to_string(r.x) + ", " + std::to_string(r.y) + " size " +
                            std::to_string(r.width) + " x " + std::to_string(r.height);
    };
    EXPECT_EQ(onScreen(View<CurrencySystem::MoneyPanelView>()), "on screen");
    EXPECT_EQ(onScreen(View<GamePanelView>()), "on screen");
    // The screen size is static and outlives the test, so it is put back for the tests that
    // follow. The panel checks are EXPECTs, so this line is reached even when one of them fails.
    engine::Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace screens_test
