// 32-bit arithmetic that wraps as two's complement instead of overflowing: merged values and damage
// are unbounded in the game's rules, and signed overflow must never happen in the program.
#pragma once

#include <cstdint>

namespace GameMechanic {

inline int32_t WrapToInt32(uint32_t v) {
    // Two's complement reinterpretation, well defined since C++20.
    return static_cast<int32_t>(v);
}
inline int32_t WrappingAdd(int32_t a, int32_t b) {
    return WrapToInt32(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrappingSub(int32_t a, int32_t b) {
    return WrapToInt32(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrappingMul(int32_t a, int32_t b) {
    return WrapToInt32(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Truncates toward zero; a divisor of 0 gives 0, and the one overflowing case (min / -1) wraps to min.
inline int32_t WrappingDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return WrappingSub(0, a);
    return a / b;
}

}  // namespace GameMechanic
