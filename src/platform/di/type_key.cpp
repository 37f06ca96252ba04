/*
 * Turns compiler type names into readable ones, returning the input unchanged when demangling
 * fails and freeing the buffer that __cxa_demangle allocates.
 */
#include "platform/di/type_key.h"

#include <cxxabi.h>
#include <cstdlib>

namespace engine::detail {

std::string Demangle(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status != 0 || readable == nullptr) return mangled;
    std::string name(readable);
    std::free(readable);
    return name;
}

}  // namespace engine::detail
