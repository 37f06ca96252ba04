// CurrencySO: the data asset that describes one currency (gold, gems): its kind, its icon, where its
// amount is saved and the amount a new player starts with. Shared read-only by the wallets and panels.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "content/data_asset.h"
#include "economy/currency_type.h"

namespace CurrencySystem {

class CurrencySO : public Corvane::SO::DataAsset {
  public:
    ::CurrencySystem::CurrencyType CurrencyType = ::CurrencySystem::CurrencyType::Null;
    ::CurrencySystem::SoftCurrencyType SoftCurrencyType = ::CurrencySystem::SoftCurrencyType::Null;
    ::CurrencySystem::HardCurrencyType HardCurrencyType = ::CurrencySystem::HardCurrencyType::Null;
    std::string Icon;         // sprite shown by the currency panels
    std::string Description;  // for designers; the game does not read it
    std::string DisplayName;  // for designers; the game does not read it
    std::string UniqueSaveKey;
    float InitialAmount = 0.0f;

    // Same kind and sub-kinds: wallets are matched by value, never by asset identity.
    bool SameTypesAs(const CurrencySO& other) const {
        return CurrencyType == other.CurrencyType && SoftCurrencyType == other.SoftCurrencyType &&
               HardCurrencyType == other.HardCurrencyType;
    }
};

// Reads a currency asset (JSON, members named as the fields). A missing or invalid file is one error line
// naming the file, the member and the fault, and gives none.
std::shared_ptr<CurrencySO> LoadCurrencySO(const std::string& file);

}  // namespace CurrencySystem
