// MoneyPanelView: the in-game display of gold and gems. It follows the currency manager's change
// notifications while enabled; the level reward, saved past the manager, does not move it.
#pragma once

#include "economy/currency_display_view.h"

namespace CurrencySystem {

class MoneyPanelView : public CurrencyDisplayView {
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    int listener_ = 0;
};

}  // namespace CurrencySystem
