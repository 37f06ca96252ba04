#include "economy/currency_panel_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/game_events.h"
#include "core/keys.h"
#include "core/save_manager.h"
#include "economy/currency_manager.h"
#include "economy/currency_save_manager.h"
#include "platform/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui_widgets.h"

namespace CurrencySystem {

namespace {

// Toward zero, as the count shows whole coins; a saved amount beyond the int range (a broken save) is
// held at the range's end instead of overflowing.
int Truncated(double amount) {
    if (std::isnan(amount)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(amount), lo, hi));
}

}  // namespace

const CurrencySO* CurrencyPanelView::Gold() const {
    CurrencyManager* manager = CurrencyManager::I();
    const CurrencySO* gold =
        manager ? manager->GetCurrencySO(CurrencyType::Soft, SoftCurrencyType::Gold, HardCurrencyType::Null)
                : nullptr;
    if (!gold) engine::Log::Warning("CurrencyPanelView: no gold currency is configured");
    return gold;
}

void CurrencyPanelView::OnEnable() {
    listener_ = Corvane::Core::GameEvents::CurrencyChangedEvent.AddListener(
        [this](const CurrencySO* currencySo, float amount) { OnCurrencyChanged(currencySo, amount); });
    LoadGoldAmount();
}

void CurrencyPanelView::OnDisable() {
    Corvane::Core::GameEvents::CurrencyChangedEvent.RemoveListener(listener_);
    listener_ = 0;
}

void CurrencyPanelView::Start() {
    CurrencyDisplayView::Start();
    ShowGoldBeforeReward();
}

void CurrencyPanelView::ShowGoldBeforeReward() {
    if (engine::Text* text = softCurrencyText.get(); text && goldBeforeReward_)
        text->text = softCurrencyPrefix + AmountText(*goldBeforeReward_);
}

void CurrencyPanelView::LoadGoldAmount() {
    const CurrencySO* gold = Gold();
    if (!gold) return;
    CurrencySaveManager* saver = CurrencySaveManager::I();
    if (!saver) return;
    // A reward paid as the win panel appears (its enable list runs before this panel is enabled) is
    // already in the store: the panel shows the gold from before it until the count begins. A fixed
    // hundred less than the store fits only a reward of a hundred; the shipped rewards are smaller and
    // it showed a balance below the real one, negative after a cheap level.
    if (goldBeforeReward_) {
        ShowGoldBeforeReward();
        return;
    }
    OnCurrencyChanged(gold,
                      saver->LoadCurrency(gold->UniqueSaveKey, gold->InitialAmount) - kShownGoldReduction);
}

int CurrencyPanelView::GetCurrentLevelGoldReward() const {
    static const Corvane::SO::LevelCoinContainer kNoContainer;
    const Corvane::SO::LevelCoinContainer* container = levelGoldContainer.get();
    if (!container) {
        engine::Log::Warning("CurrencyPanelView: no level gold list; every level pays InfiniteCoinAmount");
        container = &kNoContainer;
    }
    const int n = Corvane::SaveManager::LoadValue<int>(Keys::PLAYED_LEVEL_COUNT, 1);
    const auto& list = container->LevelCoinList;
    if (list.empty()) return container->InfiniteCoinAmount;
    // A count below 1 (a save from before the first level, or a broken one) is paid as the first level.
    const long index = n < 1 ? 0L : static_cast<long>(n) - 1;
    return index < static_cast<long>(list.size()) ? list[static_cast<size_t>(index)]
                                                  : container->InfiniteCoinAmount;
}

void CurrencyPanelView::UpdateCurrencyOnSuccess(float setDelay) {
    const int reward = GetCurrentLevelGoldReward();
    const CurrencySO* gold = Gold();
    CurrencySaveManager* saver = CurrencySaveManager::I();
    if (!gold || !saver) return;
    const float saved = saver->LoadCurrency(gold->UniqueSaveKey, gold->InitialAmount);
    if (!goldBeforeReward_) goldBeforeReward_ = saved;
    const int start = Truncated(saved);
    const int end = Truncated(static_cast<double>(start) + reward);
    if (engine::Text* text = rewardText.get()) text->text = "+" + std::to_string(end - start);

    auto counter = std::make_shared<int>(start);
    engine::Ref<engine::Text> label = softCurrencyText;
    engine::Ref<CurrencyPanelView> self(this);
    engine::tween::To([counter] { return *counter; },
                      [counter, label, self](int value) {
                          *counter = value;
                          if (CurrencyPanelView* panel = self.get()) panel->goldBeforeReward_.reset();
                          if (engine::Text* text = label.get()) text->text = std::to_string(value);
                      },
                      end, kCountDuration)
        .SetEase(engine::Ease::Linear)
        .SetDelay(setDelay)
        .SetTarget(*this);

    // Paid now: the count is only the show.
    saver->SaveCurrency(gold->UniqueSaveKey, static_cast<float>(end));
    // The wallet follows quietly (the money panel is not told): left behind, the next change through the
    // manager would save its old amount over the reward.
    if (CurrencyManager* manager = CurrencyManager::I()) {
        for (BaseCurrency& wallet : manager->currencies) {
            if (wallet.CurrencySo && wallet.CurrencySo->SameTypesAs(*gold)) {
                wallet.SetAmount(static_cast<float>(end), false);
                break;
            }
        }
    }
}

}  // namespace CurrencySystem
