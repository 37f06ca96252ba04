// Locale-independent number <-> text conversions with the contract of <charconv>: the shortest text
// that reads back to the same float, and parsing that takes no leading blank or '+'. Some standard
// libraries the game is built with (the web toolchain's) lack the floating-point overloads; there the
// fallback below is used, which gives the same characters.
#pragma once

#include <charconv>
#include <system_error>
#include <type_traits>

namespace engine {

namespace chars_fallback {
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
}  // namespace chars_fallback

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline constexpr bool kStandardFloatChars = true;
#else
inline constexpr bool kStandardFloatChars = false;
#endif

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    if constexpr (std::is_floating_point_v<T> && !kStandardFloatChars) {
        return chars_fallback::ToChars(first, last, value);
    } else {
        return std::to_chars(first, last, value);
    }
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T> && !kStandardFloatChars) {
        return chars_fallback::FromChars(first, last, value);
    } else {
        return std::from_chars(first, last, value);
    }
}

}  // namespace engine
