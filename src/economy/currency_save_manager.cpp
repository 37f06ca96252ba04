/*
 * Moves amounts between the wallets and the save store, one float per key. Loading writes
 * currentAmount directly, so it announces nothing itself.
 */
#include "economy/currency_save_manager.h"

#include "core/save_manager.h"
#include "economy/base_currency.h"

namespace CurrencySystem {

void CurrencySaveManager::SetInitialAmounts(std::vector<BaseCurrency>& currencies) {
    for (BaseCurrency& wallet : currencies) {
        // A wallet without an asset has no key to load from and keeps its amount.
        if (!wallet.CurrencySo) continue;
        wallet.currentAmount =
            LoadCurrency(wallet.CurrencySo->UniqueSaveKey, wallet.CurrencySo->InitialAmount);
    }
}

float CurrencySaveManager::LoadCurrency(const std::string& key, float saveAmount) {
    return Corvane::SaveManager::LoadValue<float>(key, saveAmount);
}

void CurrencySaveManager::SaveCurrency(const std::string& key, float saveAmount) {
    Corvane::SaveManager::SaveValue<float>(key, saveAmount);
}

}  // namespace CurrencySystem
