/*
 * Holds the wallets in memory and routes balance changes through them. Awake builds the wallets
 * from the authored list and has the save manager fill in their amounts, so it has to run before
 * amounts are read or changed. A change goes to the wallet first and is then announced with the
 * resulting balance. Two matching rules exist side by side: a search by asset compares the whole
 * triple, while a search by separate kinds compares only the sub-kind that belongs to the main
 * kind.
 */
#include "economy/currency_manager.h"

#include <string>

#include "core/currency_event_manager.h"
#include "economy/currency_save_manager.h"
#include "platform/log.h"

namespace CurrencySystem {

namespace {

// Gives the triple as numbers for the warnings; gold, for example, reads "(1, 1, 0)".
std::string Describe(const CurrencySO& so) {
    // Appended rather than "(" + ...: GCC 12's optimiser warns falsely (-Wrestrict) on a literal put
    // before a temporary string.
    return std::string("(")
        .append(std::to_string(static_cast<int>(so.CurrencyType)))
        .append(", ")
        .append(std::to_string(static_cast<int>(so.SoftCurrencyType)))
        .append(", ")
        .append(std::to_string(static_cast<int>(so.HardCurrencyType)))
        .append(")");
}

// The shared matching rule of the two triple look-ups.
template <class Entry, class AssetOf>
const Entry* FindByTriple(const std::vector<Entry>& list, AssetOf assetOf, CurrencyType t, SoftCurrencyType s,
                          HardCurrencyType h) {
    // The first match in list order wins, and entries without an asset are skipped. Asking for
    // (Soft, Gold, Gem) still finds gold, because the hard part is not compared for a soft
    // currency.
    switch (t) {
        case CurrencyType::Null:
            return nullptr;
        case CurrencyType::Soft:
            for (const Entry& e : list)
                if (const CurrencySO* so = assetOf(e);
                    so && so->CurrencyType == t && so->SoftCurrencyType == s)
                    return &e;
            return nullptr;
        case CurrencyType::Hard:
            for (const Entry& e : list)
                if (const CurrencySO* so = assetOf(e);
                    so && so->CurrencyType == t && so->HardCurrencyType == h)
                    return &e;
            return nullptr;
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    throw ArgumentOutOfRangeException("currencyType", static_cast<int32_t>(t));
}

}  // namespace

void CurrencyManager::Awake() {
    // Emptying the list first keeps a repeated call from doubling the wallets. It also invalidates
    // pointers to the old ones.
    currencies.clear();
    for (const auto& so : CurrencySOList) currencies.emplace_back(so);
    // Runs after the loop because it fills wallets that already exist. Without a save manager they
    // keep the amounts they were constructed with.
    if (CurrencySaveManager* saver = CurrencySaveManager::I()) saver->SetInitialAmounts(currencies);
}

// The pointer leads into the currencies vector, so it must not be kept across a change to that
// vector.
BaseCurrency* CurrencyManager::SelectTargetCurrency(const CurrencySO& currencySo) {
    for (BaseCurrency& wallet : currencies)
        if (wallet.CurrencySo && wallet.CurrencySo->SameTypesAs(currencySo)) return &wallet;
    return nullptr;
}

const BaseCurrency* CurrencyManager::SelectTargetCurrency(const CurrencySO& currencySo) const {
    // The other overload only reads, so dropping const here just shares its search.
    return const_cast<CurrencyManager*>(this)->SelectTargetCurrency(currencySo);
}

void CurrencyManager::IncreaseAmount(const CurrencySO* currencySo, float amount) {
    BaseCurrency* wallet = currencySo ? SelectTargetCurrency(*currencySo) : nullptr;
    if (!wallet) {
        engine::Log::Warning("CurrencyManager: no wallet for the currency " +
                             (currencySo ? Describe(*currencySo) : std::string("none")) +
                             "; nothing was added");
        return;
    }
    wallet->IncreaseAmount(amount);
    // Listeners receive the caller's asset, which may be a different object from the wallet's own
    // with the same kinds, and the balance after the change, not the difference.
    EventManager::OnCurrencyChanged.Invoke(currencySo, wallet->currentAmount);
}

void CurrencyManager::DecreaseAmount(const CurrencySO* currencySo, float amount) {
    BaseCurrency* wallet = currencySo ? SelectTargetCurrency(*currencySo) : nullptr;
    if (!wallet) {
        engine::Log::Warning("CurrencyManager: no wallet for the currency " +
                             (currencySo ? Describe(*currencySo) : std::string("none")) +
                             "; nothing was taken");
        return;
    }
    // The balance is not compared with the amount here; HasAmount answers that question
    // separately.
    wallet->DecreaseAmount(amount);
    EventManager::OnCurrencyChanged.Invoke(currencySo, wallet->currentAmount);
}

bool CurrencyManager::HasAmount(const CurrencySO* currencySo, float amount) const {
    // A currency without a wallet counts as 0, so a positive amount is refused while an amount of
    // 0 passes.
    return amount <= GetAmount(currencySo);
}

float CurrencyManager::GetAmount(const CurrencySO* currencySo) const {
    const BaseCurrency* wallet = currencySo ? SelectTargetCurrency(*currencySo) : nullptr;
    return wallet ? wallet->currentAmount : 0.0f;
}

float CurrencyManager::GetAmount(CurrencyType currencyType, SoftCurrencyType softCurrencyType,
                                 HardCurrencyType hardCurrencyType) const {
    const BaseCurrency* wallet = FindByTriple(
        currencies, [](const BaseCurrency& w) { return w.CurrencySo.get(); }, currencyType, softCurrencyType,
        hardCurrencyType);
    return wallet ? wallet->currentAmount : 0.0f;
}

const CurrencySO* CurrencyManager::GetCurrencySO(CurrencyType currencyType, SoftCurrencyType softCurrencyType,
                                                 HardCurrencyType hardCurrencyType) const {
    // Searches the authored assets rather than the wallets, so it does not depend on Awake having
    // run.
    const auto* entry = FindByTriple(
        CurrencySOList, [](const std::shared_ptr<const CurrencySO>& so) { return so.get(); }, currencyType,
        softCurrencyType, hardCurrencyType);
    return entry ? entry->get() : nullptr;
}

}  // namespace CurrencySystem
