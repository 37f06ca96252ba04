/*
 * Converts floats and doubles to their shortest exact text and back, using the C library's printf
 * and strtod families. Writing tries growing precisions until the text reads back to the same
 * value, then lays the digits out in the shorter of two notations. Reading first measures how much
 * of the input fits the accepted grammar and hands just that part to the C parser. Both directions
 * report errors through the result's error code, and neither writes a terminating zero.
 */
#include "platform/number_chars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace engine::chars_fallback {
namespace {

// All or nothing: when the text does not fit, the buffer is left untouched and the end pointer is
// last.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <class T>
T ReadBack(const char* text) {
    // A float is read with strtof, since going through double could round twice and land on a
    // neighbouring float.
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// The shortest round-trip form: the fewest significant digits that read back exactly (printf's
// correct rounding makes that the nearest such number), written in fixed or scientific notation,
// whichever is shorter, fixed on a tie.
template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
    if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return Put(first, last, sign + "inf");
    if (value == 0) return Put(first, last, sign + "0");
    const T magnitude = std::fabs(value);

    char buf[64];
    int precision = 1;
    // The loop may end without a match: at max_digits10 digits (9 for float, 17 for double) the
    // round trip is certain, so that precision needs no test. For 0.1f the first try, "1e-01",
    // already reads back.
    for (; precision < std::numeric_limits<T>::max_digits10; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
        if (ReadBack<T>(buf) == magnitude) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
    // buf is "d.ddde±XX": split into the digits and the decimal exponent.
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    const int exponent = std::atoi(p + 1);
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    const int absExponent = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    // The exponent has at least two digits, as in "1e+05". That is 5 characters against 6 for
    // "100000", so 100000 comes out in scientific form.
    if (absExponent < 10) scientific += "0";
    scientific += std::to_string(absExponent);

    std::string fixed;
    if (exponent >= 0) {
        if (count <= exponent + 1) {
            // No fraction: fixed notation shows the integer exactly, not the digits padded with zeros.
            char whole[400];  // the largest double has 309 digits
            // For the float 1073741824 the shortest digits are 10737418 with exponent 9; padding
            // them would give 1073741800, while this prints every digit of the value.
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
            fixed = whole;
        } else {
            fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<size_t>(exponent + 1));
        }
    } else {
        // For 0.001 the digits are "1" and the exponent is -3, so two zeros go in between:
        // "0.001". It ties with "1e-03" at 5 characters and fixed wins.
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The general format's grammar: [-] (digits [. digits] | . digits) [e [±] digits], or inf,
// infinity, nan, nan(chars). Returns the length matched, 0 when nothing is a number.
size_t Match(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    auto word = [&](const char* w) {
        const size_t n = std::strlen(w);
        if (static_cast<size_t>(last - p) < n) return false;
        for (size_t i = 0; i < n; ++i) {
            // Setting bit 0x20 turns ASCII capitals into small letters, so the words match in
            // either case.
            if ((p[i] | 0x20) != w[i]) return false;
        }
        return true;
    };
    // The longer word must be tried first, because "inf" would also match its beginning and leave
    // "inity" unread.
    if (word("infinity")) return static_cast<size_t>(p + 8 - first);
    if (word("inf")) return static_cast<size_t>(p + 3 - first);
    if (word("nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (Digit(*r) || std::isalpha(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
            // Without the closing bracket only "nan" itself counts as matched.
            if (r != last && *r == ')') q = r + 1;
        }
        return static_cast<size_t>(q - first);
    }
    const char* start = p;
    while (p != last && Digit(*p)) ++p;
    bool any = p != start;
    if (p != last && *p == '.') {
        const char* q = p + 1;
        while (q != last && Digit(*q)) ++q;
        // Digits on either side of the point are enough: "5." and ".5" match whole, a lone "."
        // does not.
        any = any || q != p + 1;
        p = q;
    }
    if (!any) return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* d = q;
        while (q != last && Digit(*q)) ++q;
        // An exponent without digits is left out of the match, so "2e+" yields 2 with a length of
        // 1.
        if (q != d) p = q;
    }
    return static_cast<size_t>(p - first);
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    // strtod alone would take more than the grammar allows, such as leading blanks, '+' or
    // hexadecimal: for "0x10" only "0" is passed on. The copy also supplies the terminating zero
    // that the input range need not have.
    const size_t n = Match(first, last);
    if (n == 0) return {first, std::errc::invalid_argument};
    const std::string text(first, n);
    errno = 0;
    char* end = nullptr;
    T parsed;
    if constexpr (std::is_same_v<T, float>) {
        parsed = std::strtof(text.c_str(), &end);
    } else {
        parsed = std::strtod(text.c_str(), &end);
    }
    // ERANGE can also be set for tiny results that are still representable, so only an infinite or
    // zero result counts as out of range. In that case value keeps what it held, though the
    // returned pointer is past the number.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {first + n, std::errc::result_out_of_range};
    value = parsed;
    return {first + n, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, float value) { return Shortest(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return Shortest(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

}  // namespace engine::chars_fallback
