// BaseCurrency: one wallet, the currency manager's working copy of one currency's amount. Every change
// through it is written to the save store at once; there is no lower bound.
#pragma once

#include <memory>

#include "economy/currency_so.h"

namespace CurrencySystem {

class BaseCurrency {
  public:
    explicit BaseCurrency(std::shared_ptr<const CurrencySO> currencySo) : CurrencySo(std::move(currencySo)) {}

    std::shared_ptr<const CurrencySO> CurrencySo;
    float currentAmount = 0.0f;

    void SetAmount(float amount, bool shouldSave);
    void IncreaseAmount(float amount);
    void DecreaseAmount(float amount);
    bool HasAmount(float amount) const { return amount <= currentAmount; }
    float GetAmount() const { return currentAmount; }
    void SaveAmount() const;
};

}  // namespace CurrencySystem
