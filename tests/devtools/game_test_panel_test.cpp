// The developer test panel: gold and level fields, game speed, the frame-time toggle, the camera
// sliders and the upgrade placeholders.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "devtools/fps_display.h"
#include "devtools/game_test_panel.h"
#include "economy/currency_manager.h"
#include "core/currency_event_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/sdk.h"
#include "platform/vcam.h"

using Corvane::DevTools::FPSDisplay;
using Corvane::DevTools::GameTestPanel;

namespace {

// Remembers how it was asked to load instead of building a level.
class RecordingLevelManager : public Marlune::Managers::LevelManager {
  public:
    // A copy of the two start fields taken inside the load call. Reading them after the panel
    // returns would be too late, since startByLevelNumber is already false again by then.
    struct Load {
        bool byNumber;
        int number;
    };
    std::vector<Load> loads;
    void LoadCurrentLevel() override { loads.push_back({startByLevelNumber, startLevelNumber}); }
};

// Each test gets an empty in-memory store and a recording SDK. The runtime is a member, so it
// exists before the constructor body creates the panel object.
class GameTestPanelTest : public ::testing::Test {
  protected:
    GameTestPanelTest() {
        engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
        engine::Sdk::ResetToRecording();
        // The event is static and outlives the fixture while the lambda holds `this`, so the
        // destructor has to remove the listener by this id. Without that, a later test's currency
        // change would write into a destroyed vector.
        listener = CurrencySystem::EventManager::OnCurrencyChanged.AddListener(
            [this](const CurrencySystem::CurrencySO*, float amount) { announced.push_back(amount); });
        engine::ConstructionScope scope;
        panel = engine::CreateObject("Test Panel")->AddComponent<GameTestPanel>();
    }
    ~GameTestPanelTest() override {
        CurrencySystem::EventManager::OnCurrencyChanged.RemoveListener(listener);
    }

    // A gold wallet holding `amount` (saved first, so the manager loads it when it wakes).
    CurrencySystem::CurrencyManager* Wallets(float amount) {
        // The type pair Soft and Gold marks this asset as the gold currency, and the key must
        // match the one that Saved() reads.
        auto gold = std::make_shared<CurrencySystem::CurrencySO>();
        gold->CurrencyType = CurrencySystem::CurrencyType::Soft;
        gold->SoftCurrencyType = CurrencySystem::SoftCurrencyType::Gold;
        gold->UniqueSaveKey = "gold";
        engine::SaveStore::Current().SetFloat("gold", amount);
        // Waking waits for the end of this scope, which closes as the function returns. The
        // manager therefore finds its currency list filled, and the caller receives it with the
        // wallet loaded.
        engine::ConstructionScope scope;
        auto* manager = engine::CreateObject("Currencies")->AddComponent<CurrencySystem::CurrencyManager>();
        manager->CurrencySOList = {gold};
        return manager;
    }
    // The fallback of -1 tells a missing key apart from a saved balance of zero, which the "0"
    // case expects.
    float Saved() { return engine::SaveStore::Current().GetFloat("gold", -1.0f); }

    engine::Runtime rt;
    GameTestPanel* panel = nullptr;
    std::vector<float> announced;
    int listener = 0;
};

// Typing 500 over a balance of 120 must end at 500 in the store and in the wallet, with one
// announcement. That announcement carries the new balance of 500, not the change of 380.
TEST_F(GameTestPanelTest, MoneyFieldSetsTheGoldBalanceByItsDifference) {
    struct Case {
        const char* text;
        float balanceAfter;  // saved and announced; it stays 120 when the text does not parse
    };
    // Blanks around a number are accepted, while a word or an empty field is refused with one
    // error each.
    const Case cases[] = {{"500", 500.0f}, {"0", 0.0f}, {" 99.5 ", 99.5f}, {"lots", 120.0f}, {"", 120.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CurrencySystem::CurrencyManager* wallets = Wallets(120.0f);
        // Cleared after the wallet is built, so that only what the panel itself causes is compared
        // below.
        announced.clear();
        engine::LogCapture log;
        panel->moneyInputField.text = c.text;
        panel->UpdateMoneyValue();
        // The starting balance doubles as the mark for text that does not parse. A new case whose
        // text is a valid 120 would be misjudged here.
        const bool parsed = c.balanceAfter != 120.0f;
        EXPECT_FLOAT_EQ(Saved(), c.balanceAfter);
        EXPECT_FLOAT_EQ(wallets->currencies[0].GetAmount(), c.balanceAfter);
        EXPECT_EQ(announced, parsed ? std::vector<float>{c.balanceAfter} : std::vector<float>{});
        EXPECT_EQ(log.Count(engine::LogLevel::Error), parsed ? 0 : 1);
        // Removes this round's manager at once, so the next round starts with a single gold wallet
        // back at 120.
        engine::DestroyImmediate(&wallets->gameObject());
    }
    // While the panel reads the camera its input handlers stay still.
    Wallets(120.0f);
    panel->isOverridingSaves = true;
    panel->moneyInputField.text = "7";
    panel->UpdateMoneyValue();
    // "7" is a valid number, so only the override flag can explain the unchanged balance.
    EXPECT_FLOAT_EQ(Saved(), 120.0f);
}

// The panel raises startByLevelNumber just for the load call: the recorded value is true, yet the
// manager's own field is false afterwards. Later loads thus go back to the normal level choice.
TEST_F(GameTestPanelTest, LevelFieldLoadsThatLevelNumberOnce) {
    RecordingLevelManager* levels = nullptr;
    {
        engine::ConstructionScope scope;
        levels = engine::CreateObject("Levels")->AddComponent<RecordingLevelManager>();
    }
    panel->levelManager = levels;
    panel->customLevelInputField.text = "12";
    panel->LoadCustomLevel();
    ASSERT_EQ(levels->loads.size(), 1u);
    EXPECT_TRUE(levels->loads[0].byNumber);
    EXPECT_EQ(levels->loads[0].number, 12);
    EXPECT_FALSE(levels->startByLevelNumber);

    engine::LogCapture log;
    panel->customLevelInputField.text = "12.5";
    panel->LoadCustomLevel();
    // A level number must be whole. "12.5" is neither cut down to 12 nor loaded, so the count
    // stays at the one earlier load and an error is logged.
    EXPECT_EQ(levels->loads.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// The fixed step grows with the speed, 0.02 * 2 = 0.04, so the number of physics steps per real
// second stays at 50. Resetting restores both values and moves the slider back to 1.
TEST_F(GameTestPanelTest, GameSpeedScalesTimeAndTheFixedStep) {
    panel->gameSpeedSlider.value = 2.0f;
    panel->SetGameSpeed();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.04f);
    panel->ResetGameSpeed();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(panel->gameSpeedSlider.value, 1.0f);
}

TEST_F(GameTestPanelTest, FrameTimeToggleFlipsTheDisplayOnTheGameManager) {
    ::Managers::GameManager* game = nullptr;
    FPSDisplay* display = nullptr;
    {
        engine::ConstructionScope scope;
        auto* object = engine::CreateObject("Game");
        game = object->AddComponent<::Managers::GameManager>();
        display = object->AddComponent<FPSDisplay>();
    }
    panel->SetFPSCounter();  // no game manager yet: nothing
    EXPECT_TRUE(display->enabled());
    panel->gameManager = game;
    // The configuration switched the display off at start: the caption says so.
    display->setEnabled(false);
    // This call only refreshes the caption from the display's current state, whereas SetFPSCounter
    // flips the display and then updates the caption.
    panel->ShowFPSCounterState();
    EXPECT_EQ(panel->counterButtonText.text, "Off");
    display->setEnabled(true);
    panel->ShowFPSCounterState();
    EXPECT_EQ(panel->counterButtonText.text, "On");
    panel->SetFPSCounter();
    EXPECT_FALSE(display->enabled());
    EXPECT_EQ(panel->counterButtonText.text, "Off");
    panel->SetFPSCounter();
    EXPECT_TRUE(display->enabled());
    EXPECT_EQ(panel->counterButtonText.text, "On");
}

TEST_F(GameTestPanelTest, CameraSlidersDriveTheOffsetsAndShowOneDecimal) {
    engine::LogCapture log;
    panel->SetCamOffSetValues();
    // Without a camera the handler warns and returns normally.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Virtual camera is null"), 1);

    auto* cam = engine::CreateObject("Game Cam")->AddComponent<engine::VirtualCamera>();
    cam->followOffset = {0, 8, -6};
    cam->trackedObjectOffset = {0, 1, 0};
    panel->gameVirtualCam = cam;
    // The camera was assigned after the panel had already become active, so the panel has to be
    // switched off and on to read it.
    panel->gameObject().SetActive(false);
    panel->gameObject().SetActive(true);  // becoming active reads the camera
    rt.Step(1.0f / 60);                   // the first frame pushes it into the sliders
    EXPECT_FLOAT_EQ(panel->camFollowOffSetSliderY.value, 8.0f);
    EXPECT_EQ(panel->camFollowOffSetSliderZ.labelText, "-6");

    panel->camFollowOffSetSliderX.value = 2.46f;
    panel->camLookAimOffSetSliderY.value = 2.0f;
    // One call writes the sliders to the camera. The untouched 8 and -6 survive because the
    // earlier frame had copied them into their sliders.
    panel->SetCamOffSetValues();
    EXPECT_EQ(cam->followOffset, engine::Vec3(2.46f, 8, -6));
    EXPECT_EQ(cam->trackedObjectOffset, engine::Vec3(0, 2, 0));
    // Rounding applies to the label alone; the camera received the full 2.46.
    EXPECT_EQ(panel->camFollowOffSetSliderX.labelText, "2.5");
    EXPECT_EQ(panel->camLookAimOffSetSliderY.labelText, "2");

    panel->ResetCamToDefaults();
    // The defaults are the offsets read when the panel became active, not zeros.
    EXPECT_EQ(cam->followOffset, engine::Vec3(0, 8, -6));
    EXPECT_FLOAT_EQ(panel->camFollowOffSetSliderX.value, 0.0f);
}

TEST_F(GameTestPanelTest, UpgradeFieldsOnlyShowTheirNumberAndWarn) {
    engine::LogCapture log;
    panel->damageInputField.text = "7";
    panel->SetDamageLevel();
    EXPECT_EQ(panel->currentDamageText.text, "7");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Please implement your upgrade system in to test panel"),
              1);
    EXPECT_TRUE(announced.empty());
}

TEST(SliderFormat, OneDecimalAtMost) {
    // A trailing ".0" is dropped, and -0.04 rounds to "0" without a minus sign. The exact half
    // -1.25 goes away from zero to -1.3, where rounding halves to even would give -1.2.
    const std::pair<float, const char*> cases[] = {{2.0f, "2"},      {2.46f, "2.5"}, {-0.04f, "0"},
                                                   {-1.25f, "-1.3"}, {10.0f, "10"},  {0.05f, "0.1"}};
    for (auto [value, text] : cases) EXPECT_EQ(GameTestPanel::FormatSliderValue(value), text) << value;
}

}  // namespace
