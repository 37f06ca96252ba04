// Helpers over fixed-length sequences (std::array, C arrays, std::span, or a vector used as one). Shuffle
// and GetRandomElement draw from a fresh generator per call, not from the global one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ranges>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/random.h"

namespace CorvaneExtensionMethods {

namespace detail {
template <class C>
using ElementOf = std::remove_cvref_t<std::ranges::range_value_t<C>>;

// Clamps a subset request to the container; startIndex at or past the end logs `warning`.
inline std::pair<std::size_t, std::size_t> SubsetBounds(std::size_t count, long long startIndex,
                                                        long long length, const char* warning) {
    if (startIndex < 0) startIndex = 0;
    if (length < 0) length = 0;
    if (static_cast<unsigned long long>(startIndex) >= count) {
        engine::Log::Warning(warning);
        startIndex = static_cast<long long>(count);
    }
    const auto start = static_cast<std::size_t>(startIndex);
    const std::size_t n = std::min(static_cast<std::size_t>(length), count - start);
    return {start, n};
}
}  // namespace detail

struct ArrayExt {
    template <std::ranges::contiguous_range C, class F>
    static void ForEachComponent(C&& array, F&& callback) {
        for (auto& element : array) callback(element);
    }

    // Index of the greatest element (strictly greater replaces, so ties keep the first); 0 for fewer
    // than two elements.
    template <std::ranges::contiguous_range C>
    static int IndexOfMax(const C& array) {
        const auto size = std::ranges::size(array);
        const auto* data = std::ranges::data(array);
        int best = 0;
        for (std::size_t i = 1; i < size; ++i)
            if (data[best] < data[i]) best = static_cast<int>(i);
        return best;
    }

    template <std::ranges::contiguous_range C, std::ranges::contiguous_range... More>
    static std::vector<detail::ElementOf<C>> Concatenate(const C& array, const More&... arrays) {
        std::vector<detail::ElementOf<C>> out;
        out.reserve(std::ranges::size(array) + (std::size_t{0} + ... + std::ranges::size(arrays)));
        out.insert(out.end(), std::ranges::begin(array), std::ranges::end(array));
        (out.insert(out.end(), std::ranges::begin(arrays), std::ranges::end(arrays)), ...);
        return out;
    }

    template <std::ranges::contiguous_range C>
    static std::vector<detail::ElementOf<C>> Subset(const C& array, long long startIndex, long long length) {
        auto [start, n] = detail::SubsetBounds(std::ranges::size(array), startIndex, length,
                                               "startIndex should be smaller than array length! It has been "
                                               "set to array length to prevent break "
                                               "the game.");
        const auto first = std::ranges::begin(array) + static_cast<std::ptrdiff_t>(start);
        return std::vector<detail::ElementOf<C>>(first, first + static_cast<std::ptrdiff_t>(n));
    }

    template <std::ranges::contiguous_range C, class P>
    static int IndexOfMatchCondition(const C& array, P&& matchCondition) {
        int i = 0;
        for (const auto& element : array) {
            if (matchCondition(element)) return i;
            ++i;
        }
        return -1;
    }

    template <std::ranges::contiguous_range C, class P>
    static detail::ElementOf<C> FindFirstMatchedCondition(const C& array, P&& matchCondition) {
        for (const auto& element : array)
            if (matchCondition(element)) return element;
        engine::Log::Warning(
            "There is no element that matched with given condition, returned default value !");
        return detail::ElementOf<C>{};
    }

    template <std::ranges::contiguous_range C, class P>
    static bool IsAllMatchWithCondition(const C& array, P&& matchCondition) {
        return std::ranges::all_of(array, matchCondition);
    }

    template <std::ranges::contiguous_range C, class P>
    static std::vector<detail::ElementOf<C>> FilterWithCondition(const C& array, P&& matchCondition) {
        std::vector<detail::ElementOf<C>> out;
        for (const auto& element : array)
            if (matchCondition(element)) out.push_back(element);
        return out;
    }

    // Fisher-Yates from the back: for m = length down to 2, swap [k] and [m - 1] with k in [0, m).
    template <std::ranges::contiguous_range C>
    static void Shuffle(C&& array) {
        engine::Rng rng;
        auto* data = std::ranges::data(array);
        for (auto m = static_cast<int>(std::ranges::size(array)); m > 1; --m) {
            const int k = rng.Range(0, m);
            std::swap(data[k], data[m - 1]);
        }
    }

    // An empty array has nothing to give: the element type's default value, with a warning.
    template <std::ranges::contiguous_range C>
    static detail::ElementOf<C> GetRandomElement(const C& array) {
        const auto size = static_cast<int>(std::ranges::size(array));
        if (size == 0) {
            engine::Log::Warning("Can not get a random element from an empty array! Returned default value.");
            return detail::ElementOf<C>{};
        }
        engine::Rng rng;
        return std::ranges::data(array)[rng.Range(0, size)];
    }
};

}  // namespace CorvaneExtensionMethods
