/*
 * Fills the soft and hard currency labels, each as a prefix plus the formatted amount. Start reads
 * icons and gold and gem amounts from the currency manager; later changes come in through
 * OnCurrencyChanged, which rewrites the text alone and uses the amount it is given.
 */
#include "economy/currency_display_view.h"

#include <cmath>

#include "economy/currency_manager.h"
#include "platform/number_chars.h"
#include "platform/ui_widgets.h"

namespace CurrencySystem {

std::string CurrencyDisplayView::AmountText(float amount) {
    // Negative zero compares equal to 0, so it never shows a minus sign.
    if (amount == 0.0f) return "0";  // also for -0
    char buffer[64];
    const auto result = engine::ToChars(buffer, buffer + sizeof buffer, amount);
    // ToChars reports where the text ends, so the string is built from that range and needs no
    // terminator.
    return std::string(buffer, result.ptr);
}

void CurrencyDisplayView::Start() { SetInitialValues(); }

void CurrencyDisplayView::SetInitialValues() {
    CurrencyManager* manager = CurrencyManager::I();
    // Without a manager, labels and icons keep what the scene gave them.
    if (!manager) return;
    const CurrencySO* gold =
        manager->GetCurrencySO(CurrencyType::Soft, SoftCurrencyType::Gold, HardCurrencyType::Null);
    if (engine::Image* image = softCurrencyImage.get(); image && gold) image->sprite = gold->Icon;
    if (engine::Text* text = softCurrencyText.get())
        text->text =
            softCurrencyPrefix + AmountText(manager->GetAmount(CurrencyType::Soft, SoftCurrencyType::Gold,
                                                               HardCurrencyType::Null));
    const CurrencySO* gem =
        manager->GetCurrencySO(CurrencyType::Hard, SoftCurrencyType::Null, HardCurrencyType::Gem);
    if (engine::Image* image = hardCurrencyImage.get(); image && gem) image->sprite = gem->Icon;
    if (engine::Text* text = hardCurrencyText.get())
        text->text =
            hardCurrencyPrefix +
            AmountText(manager->GetAmount(CurrencyType::Hard, SoftCurrencyType::Null, HardCurrencyType::Gem));
}

void CurrencyDisplayView::OnCurrencyChanged(const CurrencySO* currencySo, float amount) {
    if (!currencySo) return;
    // The label is picked by the soft or hard kind alone, and Null changes nothing.
    switch (currencySo->CurrencyType) {
        case CurrencyType::Null:
            return;
        case CurrencyType::Soft:
            if (engine::Text* text = softCurrencyText.get())
                text->text = softCurrencyPrefix + AmountText(amount);
            return;
        case CurrencyType::Hard:
            if (engine::Text* text = hardCurrencyText.get())
                text->text = hardCurrencyPrefix + AmountText(amount);
            return;
    }
    // The cases above all return, so only a value that none of them names gets here.
    throw ArgumentOutOfRangeException("currencyType", static_cast<int32_t>(currencySo->CurrencyType));
}

}  // namespace CurrencySystem
