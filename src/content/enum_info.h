// Names of the enumerations that data assets spell out. Assets may give a value by name or by number;
// EnumInfo<E> lists the names (the first entry for a value is its canonical name, later ones are aliases).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Corvane::SO {

template <class E>
struct EnumInfo;  // specialised next to each enumeration: kTypeName and kValues

template <class E>
std::string_view EnumName(E value) {
    for (const auto& [name, v] : EnumInfo<E>::kValues)
        if (v == value) return name;
    return {};
}

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [n, v] : EnumInfo<E>::kValues)
        if (n == name) return v;
    return std::nullopt;
}

template <class E>
std::optional<E> EnumFromInt(long long number) {
    for (const auto& [n, v] : EnumInfo<E>::kValues)
        if (static_cast<long long>(v) == number) return v;
    return std::nullopt;
}

// "A, B or C": the canonical names, for messages.
template <class E>
std::string EnumNameList() {
    std::string out;
    const auto& values = EnumInfo<E>::kValues;
    std::size_t count = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (EnumName(values[i].second) == values[i].first) ++count;
    std::size_t written = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (EnumName(values[i].second) != values[i].first) continue;
        if (written > 0) out += (written + 1 == count) ? " or " : ", ";
        out += values[i].first;
        ++written;
    }
    return out;
}

}  // namespace Corvane::SO
