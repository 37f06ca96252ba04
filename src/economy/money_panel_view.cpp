#include "economy/money_panel_view.h"

#include "core/currency_event_manager.h"

namespace CurrencySystem {

void MoneyPanelView::OnEnable() {
    listener_ = EventManager::OnCurrencyChanged.AddListener(
        [this](const CurrencySO* currencySo, float amount) { OnCurrencyChanged(currencySo, amount); });
}

void MoneyPanelView::OnDisable() {
    EventManager::OnCurrencyChanged.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace CurrencySystem
