/*
 * Draws an immediate-mode panel and carries out its controls on the running game: camera offsets,
 * gold, levels, game speed, the frame-time display and the save file. OnGUI first stores an edit
 * in the panel's slider or field object, and the matching method then reads it from there and
 * applies it. The reset methods write back the defaults that SetSettingsPanelValues took from the
 * camera, so it has to run before them, as OnEnable does. Actions whose manager or camera is
 * missing do nothing or log a warning.
 */
#include "devtools/game_test_panel.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

#include "devtools/fps_display.h"
#include "economy/currency_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/errors.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/number_chars.h"
#include "platform/runtime.h"
#include "platform/save/save_store.h"
#include "platform/vcam.h"

namespace Corvane::DevTools {

namespace {

constexpr const char* kNoCamera = "Virtual camera is null";
constexpr const char* kNoUpgrades = "Please implement your upgrade system in to test panel";
// At normal speed this gives 50 fixed steps per second.
constexpr float kDefaultFixedStep = 0.02f;

// One set of hooks shared by every panel, made on first use and empty until SetGoldAccess fills
// it. While either hook is empty, UpdateMoneyValue goes through CurrencyManager instead.
GameTestPanel::GoldAccess& Gold() {
    static GameTestPanel::GoldAccess access;
    return access;
}

// The result points into the caller's text, which must outlive it. Text of blanks alone gives an
// empty view, which Parse rejects.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

template <class T>
std::optional<T> Parse(const std::string& text, const char* what) {
    std::string_view s = Trimmed(text);
    // One leading plus is dropped, so "+5" reads as 5.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    const auto [end, ec] = engine::FromChars(s.data(), s.data() + s.size(), value);
    // The number must use up the whole trimmed text: for a whole number, "12abc" stops after 12
    // and is refused, and so is "2.5". The error quotes the text as it was entered.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        engine::Log::Error(std::string("Test panel: \"") + text + "\" is not " + what);
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<T>) {
        // Infinity and NaN can come out of a parse that succeeded, and would spoil the gold
        // difference computed from them.
        if (!std::isfinite(value)) {
            engine::Log::Error(std::string("Test panel: \"") + text + "\" is not " + what);
            return std::nullopt;
        }
    }
    return value;
}

}  // namespace

void GameTestPanel::SetGoldAccess(GoldAccess access) { Gold() = std::move(access); }

std::string GameTestPanel::FormatSliderValue(float value) {
    double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    char buffer[64];
    if (rounded == std::floor(rounded))
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
    return buffer;
}

void GameTestPanel::Inject(engine::Container& container) {
    // A reference that is already set is kept; the container fills only the empty ones.
    if (!levelManager) levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
    if (!gameManager) gameManager = container.TryResolve<::Managers::GameManager>();
}

void GameTestPanel::OnEnable() { SetSettingsPanelValues(); }

void GameTestPanel::Start() {
    // The resets bring the sliders and labels in line with the defaults taken from the camera.
    // Taking the defaults again afterwards reads back the values just written.
    ResetTrackOffSetToDefaults();
    ResetLookAimOffSetToDefaults();
    SetSettingsPanelValues();
    ShowFPSCounterState();
}

void GameTestPanel::ShowFPSCounterState() {
    // The caption says whether the display is on; the configuration decides that at start, not the panel.
    auto* manager = gameManager.get();
    // The display is looked up on the game manager's scene object. Without a manager or a display
    // the caption stays as it is.
    auto* display = manager ? manager->GetComponent<FPSDisplay>() : nullptr;
    if (display) counterButtonText.text = display->enabled() ? "On" : "Off";
}

void GameTestPanel::SetSettingsPanelValues() {
    // While this flag is up, UpdateMoneyValue, LoadCustomLevel and SetUpgradeLevel return at once,
    // so the panel cannot act on the game in the middle of this step.
    isOverridingSaves = true;
    if (auto* cam = gameVirtualCam.get()) {
        // The defaults are the offsets the camera has at this moment; a later call replaces them.
        defTranspose = cam->followOffset;
        defComposer = cam->trackedObjectOffset;
    } else {
        engine::Log::Warning(kNoCamera);
    }
    isOverridingSaves = false;
}

void GameTestPanel::RefreshFollowLabels() {
    for (auto* s : {&camFollowOffSetSliderX, &camFollowOffSetSliderY, &camFollowOffSetSliderZ})
        s->labelText = FormatSliderValue(s->value);
}

void GameTestPanel::RefreshAimLabels() {
    for (auto* s : {&camLookAimOffSetSliderX, &camLookAimOffSetSliderY, &camLookAimOffSetSliderZ})
        s->labelText = FormatSliderValue(s->value);
}

// Writes all six slider values, even when one slider moved. The sliders must therefore already
// match the camera, or the other five would overwrite its offsets.
void GameTestPanel::SetCamOffSetValues() {
    auto* cam = gameVirtualCam.get();
    if (!engine::WarnUnless(cam, kNoCamera)) return;
    cam->followOffset = {camFollowOffSetSliderX.value, camFollowOffSetSliderY.value,
                         camFollowOffSetSliderZ.value};
    RefreshFollowLabels();
    cam->trackedObjectOffset = {camLookAimOffSetSliderX.value, camLookAimOffSetSliderY.value,
                                camLookAimOffSetSliderZ.value};
    RefreshAimLabels();
}

void GameTestPanel::ResetCamToDefaults() {
    ResetTrackOffSetToDefaults();
    ResetLookAimOffSetToDefaults();
}

void GameTestPanel::ResetTrackOffSetToDefaults() {
    auto* cam = gameVirtualCam.get();
    if (!engine::WarnUnless(cam, kNoCamera)) return;
    // Camera, sliders and labels change together, so the next slider move starts from the restored
    // offset.
    cam->followOffset = defTranspose;
    camFollowOffSetSliderX.value = defTranspose.x;
    camFollowOffSetSliderY.value = defTranspose.y;
    camFollowOffSetSliderZ.value = defTranspose.z;
    RefreshFollowLabels();
}

void GameTestPanel::ResetLookAimOffSetToDefaults() {
    auto* cam = gameVirtualCam.get();
    if (!engine::WarnUnless(cam, kNoCamera)) return;
    cam->trackedObjectOffset = defComposer;
    camLookAimOffSetSliderX.value = defComposer.x;
    camLookAimOffSetSliderY.value = defComposer.y;
    camLookAimOffSetSliderZ.value = defComposer.z;
    RefreshAimLabels();
}

void GameTestPanel::UpdateMoneyValue() {
    if (isOverridingSaves) return;
    auto entered = Parse<float>(moneyInputField.text, "a number");
    if (!entered) return;
    // Both hooks are needed. Once they are set, CurrencyManager is not asked, not even when the
    // balance comes back empty.
    if (const GoldAccess& access = Gold(); access.get && access.increase) {
        if (std::optional<float> balance = access.get()) {
            // The hook takes a change, not a total: entering 100 with a balance of 250 passes
            // -150.
            access.increase(*entered - *balance);
            return;
        }
        engine::Log::Warning("Test panel: there is no gold currency to set");
        return;
    }
    using namespace CurrencySystem;
    CurrencyManager* currencies = CurrencyManager::I();
    // Gold is a soft currency, so the hard type is passed as Null.
    const CurrencySO* gold =
        currencies->GetCurrencySO(CurrencyType::Soft, SoftCurrencyType::Gold, HardCurrencyType::Null);
    if (!engine::WarnUnless(gold, "Test panel: there is no gold currency to set")) return;
    // Raised by the difference, negative included, so the change is saved and announced like any other.
    currencies->IncreaseAmount(gold, *entered - currencies->GetAmount(gold));
}

void GameTestPanel::LoadCustomLevel() {
    if (isOverridingSaves) return;
    auto level = Parse<int>(customLevelInputField.text, "a whole number");
    if (!level) return;
    auto* manager = levelManager.get();
    if (!engine::WarnUnless(manager, "Test panel: there is no level manager to load a level with")) return;
    manager->startLevelNumber = *level;
    // The flag is up for this one load and lowered right after it, while startLevelNumber keeps
    // the entered number.
    manager->startByLevelNumber = true;
    manager->LoadCurrentLevel();
    manager->startByLevelNumber = false;
}

void GameTestPanel::LevelCompleted() {
    if (auto* manager = gameManager.get()) manager->LevelCompleted();
}

void GameTestPanel::LevelFailed() {
    if (auto* manager = gameManager.get()) manager->LevelFailed();
}

void GameTestPanel::SetGameSpeed() {
    engine::Time::setTimeScale(gameSpeedSlider.value);
    // The fixed step grows with the time scale, which keeps the number of steps per real second
    // the same: at speed 2 the step is 0.04, and two game seconds per real second still make 50
    // steps. The scale is read back from Time, so the step follows the value in force.
    engine::Runtime::Current().time().fixedDeltaTime = engine::Time::timeScale() * kDefaultFixedStep;
}

void GameTestPanel::ResetGameSpeed() {
    engine::Time::setTimeScale(1.0f);
    engine::Runtime::Current().time().fixedDeltaTime = kDefaultFixedStep;
    // Set by hand, since OnGUI would otherwise go on showing the old speed.
    gameSpeedSlider.value = 1.0f;
}

void GameTestPanel::SetUpgradeLevel(TestPanelInputField& field, TestPanelText& label) {
    if (isOverridingSaves) return;
    auto level = Parse<int>(field.text, "a whole number");
    if (!level) return;
    // The label shows the parsed number, not the typed text: " +07 " appears as 7. An entry that
    // does not parse leaves the label unchanged.
    label.text = std::to_string(*level);
    engine::Log::Warning(kNoUpgrades);
}

void GameTestPanel::SetFireRateLevel() { SetUpgradeLevel(fireRateInputField, currentFireRateText); }
void GameTestPanel::SetDamageLevel() { SetUpgradeLevel(damageInputField, currentDamageText); }
void GameTestPanel::SetRangeLevel() { SetUpgradeLevel(rangeInputField, currentRangeText); }
void GameTestPanel::SetIncomeLevel() { SetUpgradeLevel(incomeInputField, currentIncomeText); }

void GameTestPanel::SetFPSCounter() {
    auto* manager = gameManager.get();
    if (!manager) return;
    auto* display = manager->GetComponent<FPSDisplay>();
    if (!display) return;
    // The component's own enabled state decides the direction, so the toggle is right even if
    // something else switched the display.
    if (display->enabled()) {
        display->setEnabled(false);
        counterButtonText.text = "Off";
    } else {
        display->setEnabled(true);
        counterButtonText.text = "On";
    }
}

void GameTestPanel::ClearSaveData() { engine::SaveStore::Current().DeleteFile(); }

void GameTestPanel::OnGUI(engine::Gui& gui) {
    constexpr float kX = 10.0f, kWidth = 320.0f, kLabel = 110.0f;
    float y = 40.0f;
    // Hands out the next row and moves y down, so the order of the calls below is the layout. Rows
    // are 2 shorter than their pitch: the first spans 40 to 62 and the next starts at 64.
    auto row = [&](float height = 24.0f) {
        engine::GuiRect r{kX, y, kWidth, height - 2.0f};
        y += height;
        return r;
    };
    // The left column runs from 10 to 116 and the right one from 120 to 330, leaving a gap of 4.
    auto left = [&](engine::GuiRect r) { return engine::GuiRect{r.x, r.y, kLabel - 4.0f, r.height}; };
    auto right = [&](engine::GuiRect r) {
        return engine::GuiRect{r.x + kLabel, r.y, r.width - kLabel, r.height};
    };

    // The toggle counts in the same pass: opening draws the controls at once, and closing stops
    // here.
    if (gui.Button(row(), panelOpen ? "Close test panel" : "Test panel")) panelOpen = !panelOpen;
    if (!panelOpen) return;

    bool cameraChanged = false;
    auto cameraSlider = [&](const char* name, TestPanelSlider& slider) {
        engine::GuiRect r = row();
        // The label text dates from the last refresh, so a value moved in this pass shows in the
        // next one.
        gui.Label(left(r), std::string(name) + " " + slider.labelText);
        const float v = gui.HorizontalSlider(right(r), slider.value, slider.minValue, slider.maxValue);
        if (v != slider.value) {
            slider.value = v;
            cameraChanged = true;
        }
    };
    cameraSlider("Follow x", camFollowOffSetSliderX);
    cameraSlider("Follow y", camFollowOffSetSliderY);
    cameraSlider("Follow z", camFollowOffSetSliderZ);
    cameraSlider("Aim x", camLookAimOffSetSliderX);
    cameraSlider("Aim y", camLookAimOffSetSliderY);
    cameraSlider("Aim z", camLookAimOffSetSliderZ);
    // The six sliders only note a change, and the camera is then written once for all of them.
    if (cameraChanged) SetCamOffSetValues();
    if (gui.Button(row(), "Reset camera")) ResetCamToDefaults();

    auto fieldWithButton = [&](TestPanelInputField& field, const char* button) {
        engine::GuiRect r = row();
        // The edited text is stored before the button is drawn, so a press acts on what the field
        // holds in this pass.
        field.text = gui.TextField(left(r), field.text);
        return gui.Button(right(r), button);
    };
    if (fieldWithButton(moneyInputField, "Set gold")) UpdateMoneyValue();
    if (fieldWithButton(customLevelInputField, "Load level")) LoadCustomLevel();
    {
        engine::GuiRect r = row();
        if (gui.Button(left(r), "Win")) LevelCompleted();
        if (gui.Button(right(r), "Lose")) LevelFailed();
    }
    {
        engine::GuiRect r = row();
        gui.Label(left(r), "Speed " + FormatSliderValue(gameSpeedSlider.value));
        const float v = gui.HorizontalSlider(right(r), gameSpeedSlider.value, gameSpeedSlider.minValue,
                                             gameSpeedSlider.maxValue);
        if (v != gameSpeedSlider.value) {
            // Stored first, because SetGameSpeed reads the speed from the slider.
            gameSpeedSlider.value = v;
            SetGameSpeed();
        }
    }
    if (gui.Button(row(), "Reset speed")) ResetGameSpeed();

    auto upgrade = [&](const char* name, TestPanelInputField& field, TestPanelText& label) {
        // The joined caption is a temporary that lives until fieldWithButton has returned, so the
        // pointer stays valid while the button is drawn.
        if (fieldWithButton(field, (std::string(name) + " " + label.text).c_str())) return true;
        return false;
    };
    if (upgrade("Fire rate", fireRateInputField, currentFireRateText)) SetFireRateLevel();
    if (upgrade("Damage", damageInputField, currentDamageText)) SetDamageLevel();
    if (upgrade("Range", rangeInputField, currentRangeText)) SetRangeLevel();
    if (upgrade("Income", incomeInputField, currentIncomeText)) SetIncomeLevel();

    // Read again on every pass, before the button uses the caption, because the display can be
    // switched outside the panel.
    ShowFPSCounterState();
    if (gui.Button(row(), "Frame time: " + counterButtonText.text)) SetFPSCounter();
    if (gui.Button(row(), "Clear save data")) ClearSaveData();
}

}  // namespace Corvane::DevTools
