/*
 * Changes the amount in memory, then hands the new total, not the difference, to the save manager.
 */
#include "economy/base_currency.h"

#include "economy/currency_save_manager.h"

namespace CurrencySystem {

void BaseCurrency::SetAmount(float amount, bool shouldSave) {
    currentAmount = amount;
    if (shouldSave) SaveAmount();
}

void BaseCurrency::IncreaseAmount(float amount) {
    currentAmount += amount;
    SaveAmount();
}

void BaseCurrency::DecreaseAmount(float amount) {
    currentAmount -= amount;
    SaveAmount();
}

void BaseCurrency::SaveAmount() const {
    // The save key comes from the currency description; without one, the amount stays in memory.
    if (!CurrencySo) return;
    if (CurrencySaveManager* saver = CurrencySaveManager::I())
        saver->SaveCurrency(CurrencySo->UniqueSaveKey, currentAmount);
}

}  // namespace CurrencySystem
