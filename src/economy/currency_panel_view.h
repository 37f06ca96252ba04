// CurrencyPanelView: the currency panel of the level-end screen. Besides showing gold and gems it pays
// the level's gold reward (looked up by the number of levels played) straight into the save store and
// counts its gold label up to the new total.
#pragma once

#include <memory>
#include <optional>

#include "content/level_coin_container.h"
#include "economy/currency_display_view.h"

namespace CurrencySystem {

class CurrencyPanelView : public CurrencyDisplayView {
  public:
    static constexpr float kCountDuration = 0.5f;
    // What the panel subtracts from the saved gold when it is shown again without a reward on its way
    // (see LoadGoldAmount).
    static constexpr float kShownGoldReduction = 100.0f;

    std::shared_ptr<const Corvane::SO::LevelCoinContainer> levelGoldContainer;
    // Shows the reward being counted in, as "+N"; may stay unset.
    engine::Ref<engine::Text> rewardText;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Saves gold + reward at once and brings the gold wallet level without announcing it; the label
    // counts from the old to the new amount over half a second, starting after setDelay seconds. Calling
    // it twice pays twice.
    void UpdateCurrencyOnSuccess(float setDelay);
    // The reward for the played-level count in the save store: entry count - 1 of the list, the list's
    // first entry for a count below 1, InfiniteCoinAmount past its end.
    int GetCurrentLevelGoldReward() const;

  private:
    void LoadGoldAmount();
    const CurrencySO* Gold() const;
    // Puts goldBeforeReward_, when there is one, on the gold label.
    void ShowGoldBeforeReward();

    int listener_ = 0;
    // The saved gold before a reward whose count has not begun yet. The win panel's enable list pays the
    // reward before this panel is enabled and started, so both would show an amount that already holds
    // it: the label shows this one instead until the count begins.
    std::optional<float> goldBeforeReward_;
};

}  // namespace CurrencySystem
