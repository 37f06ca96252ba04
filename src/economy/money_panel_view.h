// MoneyPanelView: the in-game display of gold and gems. It follows the currency manager's change
// notifications while enabled; the level reward, saved past the manager, does not move it. Shown again
// (the next level after a win), it reads the manager's amounts afresh, the reward included.
#pragma once

#include "economy/currency_display_view.h"

namespace CurrencySystem {

class MoneyPanelView : public CurrencyDisplayView {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    int listener_ = 0;
    bool started_ = false;
};

}  // namespace CurrencySystem
