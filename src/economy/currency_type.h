// The kinds of currency. A currency is named by the triple (CurrencyType, SoftCurrencyType,
// HardCurrencyType): gold is (Soft, Gold, Null), gems are (Hard, Null, Gem).
#pragma once

#include <cstdint>

#include "platform/errors.h"

namespace CurrencySystem {

enum class CurrencyType : int32_t { Null = 0, Soft = 1, Hard = 2 };
enum class SoftCurrencyType : int32_t { Null = 0, Gold = 1 };
enum class HardCurrencyType : int32_t { Null = 0, Gem = 1 };

// A currency kind outside the enumeration reached a look-up: a programming error, not bad content (the
// asset loader refuses unknown kinds), so it is thrown and not caught.
using engine::ArgumentOutOfRangeException;

}  // namespace CurrencySystem
