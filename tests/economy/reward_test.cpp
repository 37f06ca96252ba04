// The level reward and its displays: the reward list by played-level count, the payment into the save
// store with the count-up, the two currency views, and the flying coins.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/game_events.h"
#include "economy/currency_animation_handler.h"
#include "economy/currency_panel_view.h"
#include "economy/money_panel_view.h"
#include "economy_world.h"
#include "platform/tween/tweens.h"
#include "platform/ui_widgets.h"

namespace economy_test {
namespace {

class RewardTest : public EconomyTest {
  protected:
    void SetUp() override { MakeGoldAndGems(); }

    template <class View>
    View& MakeView(const char* name, bool active = true) {
        engine::ConstructionScope scope;
        engine::SceneObject* object = engine::CreateObject(name);
        object->SetActive(active);
        auto* view = object->AddComponent<View>();
        view->softCurrencyText =
            engine::CreateObject("GoldText", &object->transform())->AddComponent<engine::Text>();
        view->hardCurrencyText =
            engine::CreateObject("GemText", &object->transform())->AddComponent<engine::Text>();
        view->softCurrencyImage =
            engine::CreateObject("GoldIcon", &object->transform())->AddComponent<engine::Image>();
        view->softCurrencyPrefix = "G ";
        view->hardCurrencyPrefix = "D ";
        if constexpr (std::is_same_v<View, CurrencyPanelView>) view->levelGoldContainer = coins;
        return *view;
    }
    static std::string Gold(const CurrencyDisplayView& view) { return view.softCurrencyText->text; }
    static std::string Gems(const CurrencyDisplayView& view) { return view.hardCurrencyText->text; }

    std::shared_ptr<Corvane::SO::LevelCoinContainer> coins = [] {
        auto c = std::make_shared<Corvane::SO::LevelCoinContainer>();
        c->LevelCoinList = {10, 20, 30};
        return c;
    }();
};

TEST_F(RewardTest, TheRewardFollowsThePlayedLevelCount) {
    struct Case {
        std::optional<int> played;
        std::vector<int> list;
        int infinite;
        int reward;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {10, 20, 30}, 100, 10},  // nothing saved reads as count 1
        {1, {10, 20, 30}, 100, 10},
        {3, {10, 20, 30}, 100, 30},
        {4, {10, 20, 30}, 100, 100},
        {40, {10, 20, 30}, 250, 250},
        {0, {10, 20, 30}, 100, 10},  // below 1: the first entry
        {-6, {10, 20, 30}, 100, 10},
        {0, {}, 100, 100},
    };
    CurrencyPanelView& panel = MakeView<CurrencyPanelView>("CurrencyPanel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played ? *c.played : -999);
        if (c.played)
            store->SetInt("playedLevelCount", *c.played);
        else
            store->DeleteKey("playedLevelCount");
        coins->LevelCoinList = c.list;
        coins->InfiniteCoinAmount = c.infinite;
        EXPECT_EQ(panel.GetCurrentLevelGoldReward(), c.reward);
    }
}

TEST_F(RewardTest, TheRewardIsSavedAtOnceAndCountedUpAfterTheDelay) {
    struct Case {
        float saved;
        int played;
        int from, to;
    };
    for (const Case& c : {Case{250.0f, 2, 250, 270}, Case{99.7f, 1, 99, 109}}) {
        SCOPED_TRACE(c.saved);
        store->SetFloat("gold", c.saved);
        store->SetInt("playedLevelCount", c.played);
        CurrencyPanelView& panel = MakeView<CurrencyPanelView>("CurrencyPanel");
        rt.Step(1.0f / 60);  // its first frame: the manager's amount is shown
        const std::string before = Gold(panel);

        panel.UpdateCurrencyOnSuccess(1.0f);
        EXPECT_EQ(store->GetFloat("gold", 0.0f), static_cast<float>(c.to));
        rt.Advance(0.95f);
        EXPECT_EQ(Gold(panel), before);
        rt.Advance(0.1f);
        const int first = std::stoi(Gold(panel));
        EXPECT_GE(first, c.from);
        EXPECT_LE(first, c.from + 4);
        rt.Advance(0.2f);
        const int middle = std::stoi(Gold(panel));
        EXPECT_GT(middle, first);
        EXPECT_LT(middle, c.to);
        rt.Advance(0.3f);
        EXPECT_EQ(Gold(panel), std::to_string(c.to));  // the bare number, without the prefix
        engine::DestroyImmediate(&panel.gameObject());
    }
}

TEST_F(RewardTest, ARewardPaidBeforeThePanelsFirstFrameCountsFromTheAmountBeforeIt) {
    // The win panel's enable list pays the reward as the panel appears, before its first frame.
    store->SetFloat("gold", 50.0f);
    store->SetInt("playedLevelCount", 1);
    CurrencyPanelView& panel = MakeView<CurrencyPanelView>("CurrencyPanel");
    panel.UpdateCurrencyOnSuccess(1.0f);
    rt.Step(1.0f / 60);
    EXPECT_EQ(Gold(panel), "G 50") << "the paid total is what the count reaches, not where it starts";
    rt.Advance(0.9f);
    EXPECT_EQ(Gold(panel), "G 50");
    rt.Advance(0.7f);
    EXPECT_EQ(Gold(panel), "60");
    EXPECT_EQ(CurrencyManager::I()->GetAmount(gold.get()), 60.0f);
}

TEST_F(RewardTest, ALaterWinShowsTheGoldBeforeItsRewardUntilTheCountNotTheSavedGoldLessAHundred) {
    store->SetFloat("gold", 50.0f);
    store->SetInt("playedLevelCount", 1);
    CurrencyPanelView& panel = MakeView<CurrencyPanelView>("CurrencyPanel");
    panel.UpdateCurrencyOnSuccess(0.0f);
    rt.Advance(1.0f);
    ASSERT_EQ(Gold(panel), "60");
    panel.gameObject().SetActive(false);

    // The second win: the win panel (the parent) pays as it is shown, before this panel is enabled.
    store->SetInt("playedLevelCount", 2);
    panel.UpdateCurrencyOnSuccess(1.0f);
    panel.gameObject().SetActive(true);
    EXPECT_EQ(Gold(panel), "G 60") << "80 saved less 100 would show -20";
    rt.Advance(0.9f);
    EXPECT_EQ(Gold(panel), "G 60");
    rt.Advance(0.7f);
    EXPECT_EQ(Gold(panel), "80");
}

TEST_F(RewardTest, TheMoneyPanelShownAgainAfterAWinShowsTheGoldTheRewardBrought) {
    store->SetInt("playedLevelCount", 1);
    MoneyPanelView& money = MakeView<MoneyPanelView>("MoneyPanel");
    CurrencyPanelView& panel = MakeView<CurrencyPanelView>("CurrencyPanel");
    rt.Step(1.0f / 60);
    ASSERT_EQ(Gold(money), "G 50");
    // The win hides the money panel and pays the reward; the next level shows the panel again.
    money.gameObject().SetActive(false);
    panel.UpdateCurrencyOnSuccess(0.0f);
    rt.Advance(1.0f);
    EXPECT_EQ(Gold(money), "G 50") << "hidden, it is left as it was";
    money.gameObject().SetActive(true);
    EXPECT_EQ(Gold(money), "G 60");
    EXPECT_EQ(Gems(money), "D 0");
}

TEST_F(RewardTest, TheViewsShowTheManagersAmountsAndFollowTheirChannels) {
    CurrencyManager& manager = *CurrencyManager::I();
    store->SetFloat("gold", 300.0f);  // written past the manager, as a reward is
    MoneyPanelView& money = MakeView<MoneyPanelView>("MoneyPanel");
    CurrencyPanelView& panel = MakeView<CurrencyPanelView>("CurrencyPanel");
    EXPECT_EQ(Gold(panel), "G 200");  // enabling shows the saved gold less 100
    rt.Step(1.0f / 60);
    EXPECT_EQ(money.softCurrencyImage->sprite, "gold_icon");
    EXPECT_EQ(Gold(money), "G 50");
    EXPECT_EQ(Gems(money), "D 0");
    EXPECT_EQ(Gold(panel), "G 50");  // the first start replaces it with the manager's amount

    manager.IncreaseAmount(gold.get(), 2.5f);
    manager.IncreaseAmount(gems.get(), 4.0f);
    EXPECT_EQ(Gold(money), "G 52.5");
    EXPECT_EQ(Gems(money), "D 4");
    EXPECT_EQ(Gold(panel), "G 50");  // the panel hears the game channel only

    // The manager saved its 52.5 over the 300: the reward counts on from there.
    panel.UpdateCurrencyOnSuccess(0.0f);
    rt.Advance(1.0f);
    EXPECT_EQ(Gold(money), "G 52.5");  // a reward does not reach the money panel
    EXPECT_EQ(Gold(panel), "62");
    // but the wallet took it: a later change builds on the reward instead of saving over it.
    EXPECT_EQ(manager.GetAmount(gold.get()), 62.0f);
    manager.IncreaseAmount(gold.get(), 1.0f);
    EXPECT_EQ(store->GetFloat("gold", 0.0f), 63.0f);
    EXPECT_EQ(Gold(money), "G 63");

    Corvane::Core::GameEvents::CurrencyChangedEvent.Invoke(gems.get(), 9.0f);
    EXPECT_EQ(Gems(panel), "D 9");
    panel.gameObject().SetActive(false);
    money.gameObject().SetActive(false);
    Corvane::Core::GameEvents::CurrencyChangedEvent.Invoke(gems.get(), 11.0f);
    manager.IncreaseAmount(gems.get(), 1.0f);
    EXPECT_EQ(Gems(panel), "D 9");
    EXPECT_EQ(Gems(money), "D 4");

    // Shown again, the panel reads the store (63) less 100 and keeps it: its start has run.
    panel.gameObject().SetActive(true);
    rt.Step(1.0f / 60);
    EXPECT_EQ(Gold(panel), "G -37");

    auto odd =
        MakeCurrency(static_cast<CurrencyType>(5), SoftCurrencyType::Null, HardCurrencyType::Null, "odd", 0);
    EXPECT_THROW(Corvane::Core::GameEvents::CurrencyChangedEvent.Invoke(odd.get(), 1.0f),
                 ArgumentOutOfRangeException);
}

class CoinFlightTest : public RewardTest {
  protected:
    CurrencyAnimationHandler& MakeHandler(int icons) {
        CurrencyPanelView& panel = MakeView<CurrencyPanelView>("CurrencyPanel");
        engine::ConstructionScope scope;
        engine::SceneObject* root = engine::CreateObject("WinPanel");
        engine::SceneObject* coin = engine::CreateObject("Coin", &root->transform());
        coin->transform().setLocalScale(engine::Vec3(2.0f));
        coin->SetActive(false);
        engine::SceneObject* start = engine::CreateObject("Start", &root->transform());
        start->transform().setLocalPosition(engine::Vec3(1.0f, 2.0f, 0.0f));
        target = engine::CreateObject("Target");
        target->transform().setPosition(engine::Vec3(10.0f, 20.0f, 0.0f));
        target->transform().setLocalScale(engine::Vec3(3.0f));
        auto* handler = root->AddComponent<CurrencyAnimationHandler>();
        handler->currencyPanelView = &panel;
        handler->levelEndClaimedIconCount = icons;
        handler->animStartPoint = &start->transform();
        handler->refCurrencyIconOnScene = &coin->transform();
        handler->targetCurrencyIconOnScene = &target->transform();
        return *handler;
    }
    int FlyingCoins(CurrencyAnimationHandler& handler) {
        int n = 0;
        for (const auto& child : handler.gameObject().children())
            n += child->name() == "Coin" && child->activeSelf();
        return n;
    }
    engine::SceneObject* target = nullptr;
};

TEST_F(CoinFlightTest, CoinsBurstFlyIntoTheGoldIconAndTheCountStartsAsTheyArrive) {
    store->SetInt("playedLevelCount", 3);
    CurrencyAnimationHandler& handler = MakeHandler(3);
    EXPECT_EQ(handler.targetIconInitScale, engine::Vec3(3.0f));
    CurrencyPanelView& panel = *handler.currencyPanelView;
    rt.Step(1.0f / 60);

    handler.ClaimCurrencyGroupAnimationDelayed(0.5f);
    EXPECT_EQ(store->GetFloat("gold", 0.0f), 80.0f);  // 50 + 30, paid before any coin moves
    rt.Advance(0.45f);
    EXPECT_EQ(FlyingCoins(handler), 0);
    rt.Advance(0.1f);
    EXPECT_EQ(FlyingCoins(handler), 3);

    // The coins arrive 3 to 3.2 s after the burst began, each pulsing the target.
    bool punched = false;
    std::vector<engine::Vec3> arrivals;
    for (float t = 0.55f; t < 4.2f; t += 1.0f / 60) {
        rt.Step(1.0f / 60);
        punched = punched || target->transform().localScale() != engine::Vec3(3.0f);
        if (t > 3.3f && t < 3.45f) {
            EXPECT_EQ(Gold(panel), "G 50") << "the count waits for the first coins";
        }
    }
    EXPECT_TRUE(punched);
    EXPECT_EQ(target->transform().localScale(), engine::Vec3(3.0f));
    EXPECT_EQ(FlyingCoins(handler), 0);
    EXPECT_EQ(handler.gameObject().transform().childCount(), 2);  // the reference coin and the start point
    EXPECT_EQ(Gold(panel), "80");
}

TEST_F(CoinFlightTest, NoCoinsStillPayAndCount) {
    CurrencyAnimationHandler& handler = MakeHandler(0);
    rt.Step(1.0f / 60);
    handler.ClaimCurrencyGroupAnimationDelayed(0.0f);
    EXPECT_EQ(store->GetFloat("gold", 0.0f), 60.0f);
    rt.Advance(4.0f);
    EXPECT_EQ(FlyingCoins(handler), 0);
    EXPECT_EQ(Gold(*handler.currencyPanelView), "60");
}

}  // namespace
}  // namespace economy_test
