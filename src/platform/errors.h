// The tiers of failure, in one place for every layer:
// - bad input (a malformed level, a broken remote value, a damaged save, a wrong argument) is never an
//   exception: it gets a warning or error line and a safe fallback where it is read;
// - a programming error that reaches a look-up or an operator throws one of the exceptions below, and
//   nothing catches it;
// - a broken engine invariant that would otherwise be followed by a bad dereference stops the program
//   with ENGINE_CHECK, in every build (unlike assert, which vanishes in release).
// WarnUnless is the one-line guard for "if (!x) { warn; return; }".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// An argument outside the values it may take reached a look-up (a currency kind outside its enumeration).
class ArgumentOutOfRangeException : public std::out_of_range {
  public:
    ArgumentOutOfRangeException(std::string paramName, int32_t actualValue)
        : std::out_of_range(paramName + " is out of range (actual value " + std::to_string(actualValue) +
                            ")"),
          paramName(std::move(paramName)),
          actualValue(actualValue) {}

    std::string paramName;
    int32_t actualValue;
};

// An operation asked of an object that does not know it (a soldier asked to apply an unknown operator).
class InvalidOperationException : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Writes "<file>:<line>: <what>" on standard error and aborts.
[[noreturn]] void FailCheck(const char* file, int line, std::string_view what);

// Logs `warning` and answers false when `condition` does not hold: `if (!WarnUnless(x, "...")) return;`.
bool WarnUnless(bool condition, std::string_view warning);
// The same for anything that tests as true or false (a smart pointer, a Ref, a template reference).
template <class T>
    requires(!std::is_same_v<T, bool> && std::is_constructible_v<bool, const T&>)
bool WarnUnless(const T& condition, std::string_view warning) {
    return WarnUnless(static_cast<bool>(condition), warning);
}

}  // namespace engine

// Stops the program when `condition` does not hold, in every build.
#define ENGINE_CHECK(condition, what)                                    \
    do {                                                                 \
        if (!(condition)) ::engine::FailCheck(__FILE__, __LINE__, what); \
    } while (false)
