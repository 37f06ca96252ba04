// A fresh engine and game state (support/fresh_game.h) and runtime, with an in-memory save store, and the two
// shipped-style currencies (gold starting at 50, gems at 0) for the economy tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/currency_manager.h"
#include "economy/currency_save_manager.h"
#include "economy/currency_so.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "support/fresh_game.h"

namespace economy_test {

using namespace CurrencySystem;

inline std::shared_ptr<CurrencySO> MakeCurrency(CurrencyType t, SoftCurrencyType s, HardCurrencyType h,
                                                std::string key, float initial) {
    auto so = std::make_shared<CurrencySO>();
    so->CurrencyType = t;
    so->SoftCurrencyType = s;
    so->HardCurrencyType = h;
    so->UniqueSaveKey = std::move(key);
    so->InitialAmount = initial;
    so->Icon = so->UniqueSaveKey + "_icon";
    return so;
}

class EconomyTest : public ::testing::Test, private test_support::FreshGame {
  protected:
    EconomyTest() : store(std::make_shared<engine::MemorySaveStore>()) {
        engine::SaveStore::SetCurrent(store);
    }

    // The manager wakes with its list already authored, as in a composed scene.
    CurrencyManager& MakeManager(std::vector<std::shared_ptr<const CurrencySO>> list) {
        engine::ConstructionScope scope;
        engine::CreateObject("CurrencySaveManager")->AddComponent<CurrencySaveManager>();
        auto* manager = engine::CreateObject("CurrencyManager")->AddComponent<CurrencyManager>();
        manager->CurrencySOList = std::move(list);
        return *manager;
    }
    CurrencyManager& MakeGoldAndGems() { return MakeManager({gold, gems}); }

    std::shared_ptr<CurrencySO> gold =
        MakeCurrency(CurrencyType::Soft, SoftCurrencyType::Gold, HardCurrencyType::Null, "gold", 50.0f);
    std::shared_ptr<CurrencySO> gems =
        MakeCurrency(CurrencyType::Hard, SoftCurrencyType::Null, HardCurrencyType::Gem, "gems", 0.0f);
    std::shared_ptr<engine::MemorySaveStore> store;
    engine::Runtime rt;
    engine::LogCapture log;
};

}  // namespace economy_test
