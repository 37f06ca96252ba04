/*
 * Reports failures: one function prints, flushes and aborts, the other logs a warning and returns
 * the condition it tested.
 */
#include "platform/errors.h"

#include <cstdio>
#include <cstdlib>

#include "platform/log.h"

namespace engine {

void FailCheck(const char* file, int line, std::string_view what) {
    // The precision bounds the print, since a view need not end in a zero.
    std::fprintf(stderr, "%s:%d: %.*s\n", file, line, static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

bool WarnUnless(bool condition, std::string_view warning) {
    if (!condition) Log::Warning(warning);
    return condition;
}

}  // namespace engine
