// The player's wallets: one per currency asset of CurrencySOList, loaded from the save store when the
// manager wakes and saved on every change. Increases and decreases are announced on
// CurrencySystem::EventManager::OnCurrencyChanged. Reached as CurrencyManager::I().
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/singleton.h"
#include "economy/base_currency.h"
#include "economy/currency_so.h"

namespace CurrencySystem {

class CurrencyManager : public Corvane::Core::Singleton<CurrencyManager> {
  public:
    static constexpr std::string_view kTypeName = "CurrencySystem.CurrencyManager";

    // Authored, in the order the wallets are made. Every currency the game asks for must be listed.
    std::vector<std::shared_ptr<const CurrencySO>> CurrencySOList;
    std::vector<BaseCurrency> currencies;

    // Makes the wallets and loads their amounts.
    void Awake() override;

    // The wallet of the asset's kind changes, is saved, then the change is announced with the asset given
    // and the new amount. A kind without a wallet changes nothing (with a warning).
    void IncreaseAmount(const CurrencySO* currencySo, float amount);
    void DecreaseAmount(const CurrencySO* currencySo, float amount);
    bool HasAmount(const CurrencySO* currencySo, float amount) const;
    float GetAmount(const CurrencySO* currencySo) const;

    // Soft currencies match on the soft kind, hard ones on the hard kind (the other part is ignored);
    // Null answers 0 or none; a kind outside the enumeration throws ArgumentOutOfRangeException.
    float GetAmount(CurrencyType currencyType, SoftCurrencyType softCurrencyType,
                    HardCurrencyType hardCurrencyType) const;
    const CurrencySO* GetCurrencySO(CurrencyType currencyType, SoftCurrencyType softCurrencyType,
                                    HardCurrencyType hardCurrencyType) const;

  private:
    BaseCurrency* SelectTargetCurrency(const CurrencySO& currencySo);
    const BaseCurrency* SelectTargetCurrency(const CurrencySO& currencySo) const;
};

}  // namespace CurrencySystem
