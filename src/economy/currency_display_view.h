// What the two currency views share: a gold and a gem icon, each with an amount label and its prefix.
// Amounts show as the prefix and the amount in its shortest form ("Gold 75", "Gold 99.7").
#pragma once

#include <string>

#include "platform/ref.h"
#include "views/view_base.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace CurrencySystem {

class CurrencySO;

class CurrencyDisplayView : public Corvane::UIViewManager::ViewBase {
  public:
    engine::Ref<engine::Image> softCurrencyImage;
    engine::Ref<engine::Text> softCurrencyText;
    std::string softCurrencyPrefix;
    engine::Ref<engine::Image> hardCurrencyImage;
    engine::Ref<engine::Text> hardCurrencyText;
    std::string hardCurrencyPrefix;

    // The first time the view is shown: icons and amounts from the currency manager.
    void Start() override;

    // The shortest text that reads back as the same float; whole amounts show no decimals.
    static std::string AmountText(float amount);

  protected:
    void SetInitialValues();
    // Shows one amount, by the asset's kind only (its sub-kind is not looked at).
    void OnCurrencyChanged(const CurrencySO* currencySo, float amount);
};

}  // namespace CurrencySystem
