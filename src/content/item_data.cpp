/*
 * Splits a soldier's text into operator and digit, testing the length first so that neither index
 * runs past it.
 */
#include "content/item_data.h"

namespace Corvane::SO {

bool IsSoldierOperator(char c) { return c == '+' || c == '-' || c == 'x' || c == '/'; }

std::optional<SoldierValue> ParseSoldierValue(std::string_view text) {
    if (text.size() < 2 || !IsSoldierOperator(text[0]) || text[1] < '0' || text[1] > '9') return std::nullopt;
    return SoldierValue{text[0], text[1] - '0'};
}

}  // namespace Corvane::SO
