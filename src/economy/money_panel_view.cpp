#include "economy/money_panel_view.h"

#include "core/currency_event_manager.h"

namespace CurrencySystem {

void MoneyPanelView::OnEnable() {
    listener_ = EventManager::OnCurrencyChanged.AddListener(
        [this](const CurrencySO* currencySo, float amount) { OnCurrencyChanged(currencySo, amount); });
    // The reward was paid past the manager's notification while the panel was hidden: left alone, it
    // would show the gold from before the win through the whole next level.
    if (started_) SetInitialValues();
}

void MoneyPanelView::Start() {
    started_ = true;
    CurrencyDisplayView::Start();
}

void MoneyPanelView::OnDisable() {
    EventManager::OnCurrencyChanged.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace CurrencySystem
