// The currencies' bridge to the save store: amounts are floats under each currency asset's own key.
// Reached as CurrencySaveManager::I().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/singleton.h"

namespace CurrencySystem {

class BaseCurrency;

class CurrencySaveManager : public Corvane::Core::Singleton<CurrencySaveManager> {
  public:
    static constexpr std::string_view kTypeName = "CurrencySystem.CurrencySaveManager";

    // Each wallet takes the saved amount, or its asset's InitialAmount when nothing is saved.
    void SetInitialAmounts(std::vector<BaseCurrency>& currencies);
    float LoadCurrency(const std::string& key, float saveAmount);
    void SaveCurrency(const std::string& key, float saveAmount);
};

}  // namespace CurrencySystem
