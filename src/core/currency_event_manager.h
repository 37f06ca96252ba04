// The currency system's change notification: raised by the currency manager after a balance changed,
// with the currency asset and its new balance. A different thing from GameEvents::CurrencyChangedEvent.
#pragma once

#include "core/multicast.h"

namespace CurrencySystem {

class CurrencySO;

struct EventManager {
    static inline constinit Corvane::Core::Multicast<const CurrencySO*, float> OnCurrencyChanged;
};

}  // namespace CurrencySystem
