// The developer test panel: camera offsets of the game's virtual camera, the gold balance, loading a
// level by number, forcing a win or a loss, game speed, clearing the save store, the frame-time toggle
// and four placeholder upgrade fields. Drawn through the immediate-mode gui; every handler is public so
// a control (or a test) can call it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "devtools/test_panel_controls.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class Container;
class Gui;
class VirtualCamera;
}  // namespace engine

namespace Managers {
class GameManager;
}
namespace Marlune::Managers {
class LevelManager;
}

namespace Corvane::DevTools {

class GameTestPanel : public engine::Behaviour {
  public:
    engine::Ref<Marlune::Managers::LevelManager> levelManager;
    engine::Ref<::Managers::GameManager> gameManager;
    engine::Vec3 defTranspose{0.0f};
    engine::Vec3 defComposer{0.0f};
    engine::Ref<engine::VirtualCamera> gameVirtualCam;
    TestPanelSlider camFollowOffSetSliderX, camFollowOffSetSliderY, camFollowOffSetSliderZ;
    TestPanelSlider camLookAimOffSetSliderX, camLookAimOffSetSliderY, camLookAimOffSetSliderZ;
    TestPanelInputField moneyInputField;
    TestPanelInputField fireRateInputField, damageInputField, rangeInputField, incomeInputField;
    TestPanelText currentFireRateText, currentDamageText, currentRangeText, currentIncomeText;
    TestPanelInputField customLevelInputField;
    TestPanelSlider gameSpeedSlider{1.0f, 0.0f, 5.0f, ""};
    TestPanelText counterButtonText{"On"};
    bool isOverridingSaves = false;
    // Folded away until a developer opens it, so the panel does not cover the game.
    bool panelOpen = false;

    void Inject(engine::Container& container) override;
    void OnEnable() override;
    void Start() override;
    void OnGUI(engine::Gui& gui) override;

    void SetCamOffSetValues();
    void ResetCamToDefaults();
    void ResetTrackOffSetToDefaults();
    void ResetLookAimOffSetToDefaults();
    void UpdateMoneyValue();
    void LoadCustomLevel();
    void LevelCompleted();
    void LevelFailed();
    void SetGameSpeed();
    void ResetGameSpeed();
    void SetFireRateLevel();
    void SetDamageLevel();
    void SetRangeLevel();
    void SetIncomeLevel();
    void SetFPSCounter();
    // Sets the frame-time caption from the display on the game manager ("On" or "Off").
    void ShowFPSCounterState();
    void ClearSaveData();

    // The gold wallet as the money field sees it: the currency manager's gold unless a scene (or a test)
    // puts its own access in place; an empty access puts the currency manager back.
    struct GoldAccess {
        std::function<std::optional<float>()> get;
        std::function<void(float)> increase;
    };
    static void SetGoldAccess(GoldAccess access);

    // "0.#": at most one decimal, rounded (2 -> "2", 2.46 -> "2.5").
    static std::string FormatSliderValue(float value);

  private:
    void SetSettingsPanelValues();
    void RefreshFollowLabels();
    void RefreshAimLabels();
    void SetUpgradeLevel(TestPanelInputField& field, TestPanelText& label);
};

}  // namespace Corvane::DevTools
