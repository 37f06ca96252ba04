// Panels and buttons: the settings switches with the volume and the haptic switch, the win panel's emoji,
// event list and confetti, the next-level delay against the time scale, the ability button and the score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_events.h"
#include "feedback/haptic_manager.h"
#include "flow/game_manager.h"
#include "platform/particles.h"
#include "screens/abilty_button_controller.h"
#include "screens/corvane_ui_button.h"
#include "screens/score.h"
#include "screens/settings_panel_view.h"
#include "screens/ui_manager.h"
#include "screens/win_panel_view.h"
#include "screens_world.h"

namespace screens_test {
namespace {

using namespace Corvane::UIViewManager;

// Builds views with their fields authored before they wake, presses them through their handlers or
// a button's click event, advances the runtime, and reads the outcome from public fields. Some
// outcomes travel through static state instead: the listener volume, the time scale, and the event
// lists of GameManager and GameEvents. Test listeners on those two lists capture locals by
// reference, so each is removed before its test returns. WinPanelTest adds a panel builder and a
// counter that goes up whenever the panel raises its enable event.
class PanelsTest : public ScreensTest {};

TEST_F(PanelsTest, SettingsSwitchSoundVolumeAndVibration) {
    // Vibration starts from a saved false while sound has no saved value, so the first check
    // covers both a stored setting and a default.
    store->SetBool("VibrationsEnabled", false);
    auto& haptics = Make<Managers::HapticManager>("HapticManager");
    haptics.isHapticOn = true;  // whatever it holds, the panel's start brings it in line
    // The panel sets the volume to 0 or 1, so 0.5 shows whether anything has touched it yet.
    engine::AudioListener::setVolume(0.5f);
    SettingsPanelView& panel = Make<SettingsPanelView>("Settings", true, [](SettingsPanelView& p) {
        p.soundOnImg = engine::CreateObject("SoundOn");
        p.soundOffImg = engine::CreateObject("SoundOff");
        p.vibrationOnImg = engine::CreateObject("VibrationOn");
        p.vibrationOffImg = engine::CreateObject("VibrationOff");
    });
    EXPECT_EQ(engine::AudioListener::volume(), 0.5f);  // nothing before the panel's start
    rt.Step(kFrame);

    struct State {
        bool soundIcon, volumeOn, soundSaved, vibrationIcon, vibrationSaved;
    };
    // Each pair of icons must be opposites, and the haptic manager must agree with the saved
    // vibration setting. No frame runs between a press and its check, so a press has to take full
    // effect inside the call.
    auto expect = [&](const State& s) {
        EXPECT_EQ(panel.soundOnImg->activeSelf(), s.soundIcon);
        EXPECT_EQ(panel.soundOffImg->activeSelf(), !s.soundIcon);
        EXPECT_EQ(engine::AudioListener::volume(), s.volumeOn ? 1.0f : 0.0f);
        EXPECT_EQ(SettingsPanelView::IsSoundOn(), s.soundSaved);
        EXPECT_EQ(panel.vibrationOnImg->activeSelf(), s.vibrationIcon);
        EXPECT_EQ(panel.vibrationOffImg->activeSelf(), !s.vibrationIcon);
        EXPECT_EQ(SettingsPanelView::IsVibrationOn(), s.vibrationSaved);
        EXPECT_EQ(haptics.isHapticOn, s.vibrationSaved);
    };
    {
        SCOPED_TRACE("started: sound never set reads on");
        expect({true, true, true, false, false});
        // Starting the panel reads the default without writing it to the store.
        EXPECT_FALSE(store->HasKey("SoundsEnabled"));
    }
    panel.SoundButton();
    {
        SCOPED_TRACE("sound off");
        expect({false, false, false, false, false});
    }
    panel.SoundButton();
    {
        SCOPED_TRACE("sound on again");
        expect({true, true, true, false, false});
    }
    panel.VibrationButton();
    {
        SCOPED_TRACE("vibration on: the volume stays");
        expect({true, true, true, true, true});
    }
    panel.SoundButton();
    panel.VibrationButton();
    {
        SCOPED_TRACE("both off");
        expect({false, false, false, false, false});
    }
}

class WinPanelTest : public ScreensTest {
  protected:
    // The panel is built inactive, so nothing is raised until a test shows it. The listener
    // captures the fixture, which outlives the test body.
    WinPanelView& MakeWinPanel(int emojis) {
        return Make<WinPanelView>("Win", false, [&](WinPanelView& p) {
            for (int i = 0; i < emojis; ++i) {
                engine::SceneObject* emoji =
                    engine::CreateObject("Emoji" + std::to_string(i), &p.transform());
                p.successEmojis.emplace_back(emoji);
            }
            auto* confetti = engine::CreateObject("Confetti")->AddComponent<engine::ParticleEffect>();
            // With play-on-awake off, confetti that plays was started by the panel.
            confetti->main.playOnAwake = false;
            confetti->main.loop = false;
            confetti->main.duration = 1.0f;
            p.confettiList.emplace_back(confetti);
            p.onEnableEvent.AddListener([this] { ++enableEvents; });
        });
    }
    static int ActiveEmojis(const WinPanelView& panel) {
        int n = 0;
        for (const auto& e : panel.successEmojis) n += e->activeSelf();
        return n;
    }
    int enableEvents = 0;
};

TEST_F(WinPanelTest, EachShowingRaisesTheEventListShowsOneEmojiAndStartsTheConfettiLater) {
    WinPanelView& panel = MakeWinPanel(4);
    engine::ParticleEffect& confetti = *panel.confettiList[0];
    // One emoji is already on, so a count of one also requires the panel to switch off those it
    // did not pick.
    panel.successEmojis[2]->SetActive(true);
    for (int shown = 1; shown <= 3; ++shown) {
        SCOPED_TRACE(shown);
        panel.Show();
        EXPECT_EQ(enableEvents, shown);
        EXPECT_EQ(ActiveEmojis(panel), 1);
        // The previous round's confetti runs for 1 s and would still be playing here. Clearing it
        // makes the next check measure this showing's delay, which ends between 0.2 and 0.3 s.
        confetti.Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        rt.Advance(0.2f);
        EXPECT_FALSE(confetti.isPlaying());
        rt.Advance(0.1f);
        EXPECT_TRUE(confetti.isPlaying());
        panel.Hide();
    }
}

TEST_F(WinPanelTest, AnEmptyEmojiListShowsNoEmoji) {
    WinPanelView& panel = MakeWinPanel(0);
    panel.Show();
    EXPECT_EQ(enableEvents, 1);
    // With no emoji to pick, the showing must still go on to the confetti.
    rt.Advance(0.3f);
    EXPECT_TRUE(panel.confettiList[0]->isPlaying());
}

// Two presses inside the delay, with the game frozen: each starts the level set-up once, in real time,
// while the frozen confetti waits for the game to run again.
TEST_F(WinPanelTest, NextLevelDelaysRunInRealTimeAndTheConfettiInGameTime) {
    auto& game = Make<Managers::GameManager>("GameManager");
    auto& ui = Make<Managers::UIManager>("UIManager");
    auto& button = Make<engine::Button>("NextLevelButton");
    Make<CorvaneUIButtonNextLevel>("NextLevel", true, [&](CorvaneUIButtonNextLevel& b) {
        b.button = &button;
        b.delay = 0.5f;
    });
    WinPanelView& panel = MakeWinPanel(2);
    // The starts run before the listener is added, so state changes made while starting are not
    // counted.
    rt.Step(kFrame);
    int setUps = 0;
    const int id = Managers::GameManager::OnStateChange.AddListener([&] {
        if (game.State == Managers::GameState::Playıng) ++setUps;
    });
    // Leaving Init first makes the later check for Init prove that the button changed the state.
    ui.SetState(Managers::UIState::Won);

    engine::Time::setTimeScale(0.0f);
    panel.Show();
    button.onClick.Invoke();
    // The presses come at 0 and 0.2 s with a 0.5 s delay. At 0.55 s the first has set up a level;
    // at 0.75 s a second set-up, due at 0.7 s, must not have happened. The third press, at 0.75 s,
    // is due at 1.25 s and checked at 1.3 s.
    rt.Advance(0.2f);
    button.onClick.Invoke();
    rt.Advance(0.35f);
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(ui.State, Managers::UIState::Init);
    rt.Advance(0.2f);
    EXPECT_EQ(setUps, 1);  // the second press came while the first one's level was on its way
    button.onClick.Invoke();  // once that level is set up, the button takes a press again
    rt.Advance(0.55f);
    EXPECT_EQ(setUps, 2);
    EXPECT_FALSE(panel.confettiList[0]->isPlaying());
    rt.Advance(5.0f);
    EXPECT_FALSE(panel.confettiList[0]->isPlaying());

    // The confetti's delay made no progress while frozen, and 0.3 s of game time is enough to
    // finish it.
    engine::Time::setTimeScale(1.0f);
    rt.Advance(0.3f);
    EXPECT_TRUE(panel.confettiList[0]->isPlaying());
    Managers::GameManager::OnStateChange.RemoveListener(id);
}

TEST_F(PanelsTest, TheAbilityButtonRaisesItsAbilityAndTheScoreShowsADollarSign) {
    using Ability = AbiltyButtonController::AbiltyState;
    std::vector<Ability> raised;
    const int id =
        Corvane::Core::GameEvents::ActivateAbiltyEvent.AddListener([&](Ability a) { raised.push_back(a); });
    auto& ability = Make<AbiltyButtonController>(
        "Ability", true, [](AbiltyButtonController& b) { b.abilityID = Ability::InstantAdd; });
    ability.OnClick();
    // Comparing the whole list also proves that one click raises the event exactly once.
    EXPECT_EQ(raised, std::vector<Ability>{Ability::InstantAdd});
    Corvane::Core::GameEvents::ActivateAbiltyEvent.RemoveListener(id);

    auto& score = Make<Score>("Score", true, [](Score& s) {
        // The authored 40 must not survive the start, which resets the score to 0.
        s.score = 40;
        s.scoreText = engine::CreateObject("ScoreText")->AddComponent<engine::Text>();
    });
    rt.Step(kFrame);
    EXPECT_EQ(score.scoreText->text, "$0");
    // Both calls return the new total and refresh the text at once. There is no floor at zero: 0 -
    // 5 gives -5, then -5 + 12 gives 7.
    EXPECT_EQ(score.DecreaseScore(5), -5);
    EXPECT_EQ(score.scoreText->text, "$-5");
    EXPECT_EQ(score.IncreaseScore(12), 7);
    EXPECT_EQ(score.scoreText->text, "$7");
}

}  // namespace
}  // namespace screens_test
