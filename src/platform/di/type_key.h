// Per-type identity for the injection container: a unique address per type (no RTTI lookups on the hot
// path) and a readable name for log lines.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

using TypeKey = const void*;

namespace detail {
template <class T>
struct TypeTag {
    static constexpr char id = 0;
};
std::string Demangle(const char* mangled);
}  // namespace detail

template <class T>
constexpr TypeKey TypeKeyOf() {
    return &detail::TypeTag<T>::id;
}

// Built on first use, so naming types costs nothing at start-up.
template <class T>
const std::string& TypeName() {
    static const std::string name = detail::Demangle(typeid(T).name());
    return name;
}

}  // namespace engine
