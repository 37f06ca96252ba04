// Wallets: start amounts from the save store, changes saved and announced, the type-triple look-ups and
// the currency asset file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "core/currency_event_manager.h"
#include "economy_world.h"
#include "support/temp_dir.h"

namespace economy_test {
namespace {

// The store is empty, so the wallet begins at the asset's 50. Adding 25 saves 75, and listeners
// hear that new balance rather than the change.
TEST_F(EconomyTest, GoldStartsAtItsInitialAmountAndEveryIncreaseIsSavedAndAnnounced) {
    std::vector<std::pair<const CurrencySO*, float>> heard;
    const int id = EventManager::OnCurrencyChanged.AddListener(
        [&](const CurrencySO* so, float amount) { heard.emplace_back(so, amount); });
    CurrencyManager& manager = MakeGoldAndGems();
    EXPECT_EQ(manager.GetAmount(gold.get()), 50.0f);
    EXPECT_FALSE(store->HasKey("gold"));  // waking reads, it does not write

    manager.IncreaseAmount(gold.get(), 25.0f);
    EXPECT_EQ(store->GetFloat("gold", -1.0f), 75.0f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(static_cast<const CurrencySO*>(gold.get()), 75.0f));

    // No lower bound; HasAmount holds at the exact amount.
    manager.DecreaseAmount(gold.get(), 100.0f);
    // 75 - 100 = -25: the debt is saved as it is and not cut off at zero.
    EXPECT_EQ(store->GetFloat("gold", 0.0f), -25.0f);
    EXPECT_TRUE(manager.HasAmount(gold.get(), -25.0f));
    EXPECT_FALSE(manager.HasAmount(gold.get(), -24.0f));
    EXPECT_EQ(heard.size(), 2u);

    // Setting a wallet directly saves when asked and announces nothing.
    manager.currencies[1].SetAmount(7.0f, false);
    EXPECT_FALSE(store->HasKey("gems"));
    manager.currencies[1].SetAmount(8.0f, true);
    EXPECT_EQ(store->GetFloat("gems", 0.0f), 8.0f);
    EXPECT_EQ(heard.size(), 2u);
    // The listener refers to a local vector, so it has to be removed before the test returns.
    EventManager::OnCurrencyChanged.RemoveListener(id);
}

// A wallet is found by the currency's type fields. Two assets of the same type therefore share the
// first wallet, whatever their save keys and starting amounts are.
TEST_F(EconomyTest, WalletsAreLoadedOnceAndMatchedByTypeNotByAsset) {
    store->SetFloat("gold", 120.5f);
    // A second gold asset with its own key: the first of the list owns every gold change.
    auto otherGold =
        MakeCurrency(CurrencyType::Soft, SoftCurrencyType::Gold, HardCurrencyType::Null, "gold2", 9.0f);
    // The order matters here: with otherGold ahead of gold, its wallet would take the changes
    // instead.
    CurrencyManager& manager = MakeManager({gold, gems, otherGold});
    EXPECT_EQ(manager.GetAmount(gold.get()), 120.5f);
    store->SetFloat("gold", 1.0f);  // later writes past the manager are not re-read
    EXPECT_EQ(manager.GetAmount(gold.get()), 120.5f);

    manager.IncreaseAmount(otherGold.get(), 1.0f);
    // The sum starts from the amount in memory, 120.5 + 1 = 121.5. Had the store been read again,
    // its overwritten value would have given 2.
    EXPECT_EQ(store->GetFloat("gold", 0.0f), 121.5f);
    EXPECT_FALSE(store->HasKey("gold2"));
    EXPECT_EQ(manager.GetAmount(otherGold.get()), 121.5f);
}

// The main type decides which of the two subtypes is compared, and the other one is ignored. A
// query that matches nothing answers with 0 and a null asset and does not throw.
TEST_F(EconomyTest, TypeTripleLookUps) {
    CurrencyManager& manager = MakeGoldAndGems();
    manager.IncreaseAmount(gems.get(), 3.0f);
    struct Case {
        CurrencyType t;
        SoftCurrencyType s;
        HardCurrencyType h;
        float amount;
        const CurrencySO* asset;
    };
    const std::vector<Case> cases = {
        {CurrencyType::Soft, SoftCurrencyType::Gold, HardCurrencyType::Null, 50.0f, gold.get()},
        {CurrencyType::Soft, SoftCurrencyType::Gold, HardCurrencyType::Gem, 50.0f, gold.get()},  // h ignored
        {CurrencyType::Hard, SoftCurrencyType::Gold, HardCurrencyType::Gem, 3.0f, gems.get()},   // s ignored
        {CurrencyType::Soft, SoftCurrencyType::Null, HardCurrencyType::Null, 0.0f, nullptr},
        {CurrencyType::Hard, SoftCurrencyType::Null, HardCurrencyType::Null, 0.0f, nullptr},
        {CurrencyType::Null, SoftCurrencyType::Gold, HardCurrencyType::Null, 0.0f, nullptr},
        {CurrencyType::Null, SoftCurrencyType::Null, HardCurrencyType::Gem, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.t) << "," << static_cast<int>(c.s) << ","
                                        << static_cast<int>(c.h));
        EXPECT_EQ(manager.GetAmount(c.t, c.s, c.h), c.amount);
        EXPECT_EQ(manager.GetCurrencySO(c.t, c.s, c.h), c.asset);
    }

    // A value outside the enumeration is treated differently from Null: it is a caller's error and
    // raises an exception, while Null simply finds nothing.
    const auto bad = static_cast<CurrencyType>(7);
    // Both look-ups run through the same checks, first the amount and then the asset.
    for (bool asset : {false, true}) {
        try {
            if (asset)
                manager.GetCurrencySO(bad, SoftCurrencyType::Gold, HardCurrencyType::Null);
            else
                manager.GetAmount(bad, SoftCurrencyType::Gold, HardCurrencyType::Null);
            // Reached only when the call returns normally, since a throw jumps straight to the
            // handler.
            ADD_FAILURE() << "an out-of-range currency type was answered";
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.paramName, "currencyType");
            EXPECT_EQ(e.actualValue, 7);
        }
    }
}

// Only gems has a wallet here. The unlisted gold asset and the null pointer each give one warning,
// and neither creates a wallet or a saved value.
TEST_F(EconomyTest, ChangesOfACurrencyWithoutWalletWarnAndChangeNothing) {
    CurrencyManager& manager = MakeManager({gems});
    manager.IncreaseAmount(gold.get(), 5.0f);
    manager.IncreaseAmount(nullptr, 5.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no wallet"), 2);
    EXPECT_FALSE(store->HasKey("gold"));
    // An asset without a wallet reads as 0, not as its initial amount of 50.
    EXPECT_EQ(manager.GetAmount(gold.get()), 0.0f);
}

TEST_F(EconomyTest, CurrencyAssetFiles) {
    // Loads the real asset from the source tree, so an edit to the shipped type or starting amount
    // has to be matched here.
    auto shipped =
        LoadCurrencySO(std::filesystem::path(COUNTERMARCH_SOURCE_ASSETS) / "economy" / "gold.json");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->CurrencyType, CurrencyType::Soft);
    EXPECT_EQ(shipped->SoftCurrencyType, SoftCurrencyType::Gold);
    EXPECT_EQ(shipped->InitialAmount, 50.0f);
    EXPECT_FALSE(shipped->UniqueSaveKey.empty());

    const test_support::TempDir temp("economy-assets");
    const std::filesystem::path& dir = temp.path();
    struct Case {
        const char* json;
        const char* message;
    };
    // Each text is wrong in one way: an unknown type, a missing key, an empty key, an amount that
    // is not a number, and JSON that breaks off. The last case expects the message to name the
    // file.
    for (const Case& c :
         {Case{R"({"CurrencyType": "Gold", "UniqueSaveKey": "k"})", "CurrencyType: unknown CurrencyType"},
          Case{R"({"CurrencyType": "Soft"})", "UniqueSaveKey is missing"},
          Case{R"({"CurrencyType": "Soft", "UniqueSaveKey": ""})", "UniqueSaveKey: must not be empty"},
          Case{R"({"CurrencyType": "Soft", "UniqueSaveKey": "k", "InitialAmount": "many"})", "InitialAmount"},
          Case{R"({"CurrencyType": )", "gold.json"}}) {
        SCOPED_TRACE(c.json);
        const auto file = dir / "gold.json";
        // Opening the stream replaces the previous case's text, and the temporary closes at the
        // end of the statement, so the content is on disk before it is loaded.
        std::ofstream(file) << c.json;
        // Cleared for each case so that the counts below cover a single load.
        log.Clear();
        EXPECT_FALSE(LoadCurrencySO(file));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        // Together with the total of one, this shows that the single error logged is the expected
        // one, with no follow-up errors.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, c.message), 1);
    }
}

}  // namespace
}  // namespace economy_test
