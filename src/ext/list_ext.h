// Helpers over growable lists (std::vector). Shuffle, PickRandom and RemoveRandom draw from the global
// generator; PickRandom and RemoveRandom throw std::out_of_range on an empty list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ext/array_ext.h"
#include "platform/log.h"
#include "platform/random.h"

namespace CorvaneExtensionMethods {

// Holds no state. Searches and copies that follow the same rule for arrays are passed on to
// ArrayExt; the rest work on the vector directly. Only Shuffle, RemoveRandom, AddIfNotExists and
// RemoveIfExists change the list they are given.
struct ListExt {
    // Fisher-Yates from the back: for i = count - 1 down to 1, swap [i] and [j] with j in [0, i + 1).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            // j may equal i, which leaves an element where it is. With Range(0, i) every element
            // would be forced to move and some orders could never come up.
            const int j = engine::Random::Range(0, i + 1);
            std::swap(list[i], list[j]);
        }
    }

    // Hands back a reference into the list, so it is valid only until the list reallocates or that
    // element is erased.
    template <class T>
    static const T& PickRandom(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Can not select a random item from an empty list !");
        return list[engine::Random::Range(0, static_cast<int>(list.size()))];
    }

    template <class T>
    static T RemoveRandom(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Can not remove a random item from an empty list !");
        const int k = engine::Random::Range(0, static_cast<int>(list.size()));
        // Moved out before the erase, which destroys the slot's place in the list. The elements
        // behind k then shift down by one, so the order of the rest is kept at a cost linear in
        // their number.
        T item = std::move(list[k]);
        list.erase(list.begin() + k);
        return item;
    }

    // Index of the greatest element, ties keep the first; an empty list has none: -1 with a warning.
    template <class T>
    static int IndexOfMax(const std::vector<T>& list) {
        // The empty case ends here, so ArrayExt::IndexOfMax receives at least one element.
        if (list.empty()) {
            engine::Log::Warning("Can not find the greatest element of an empty list! Returned -1.");
            return -1;
        }
        return ArrayExt::IndexOfMax(list);
    }

    template <class T, class... More>
    static std::vector<T> Concatenate(const std::vector<T>& list, const More&... lists) {
        return ArrayExt::Concatenate(list, lists...);
    }

    // The result is a separate copy, so changing it leaves the source list alone.
    template <class T>
    static std::vector<T> Subset(const std::vector<T>& list, long long startIndex, long long length) {
        auto [start, n] = detail::SubsetBounds(list.size(), startIndex, length,
                                               "startIndex should be smaller than list count! It has been "
                                               "set to list count to prevent breaking the "
                                               "game.");
        // The iterator arithmetic needs start + n to stay within list.size(); nothing checks this
        // again after SubsetBounds.
        const auto first = list.begin() + static_cast<std::ptrdiff_t>(start);
        return std::vector<T>(first, first + static_cast<std::ptrdiff_t>(n));
    }

    template <class T, class P>
    static int IndexOfMatchingCondition(const std::vector<T>& list, P&& match) {
        return ArrayExt::IndexOfMatchCondition(list, match);
    }

    // Returns a copy, and T must be default constructible for the miss. A miss and a stored
    // element equal to T{} look the same to the caller; only the warning tells them apart.
    template <class T, class P>
    static T FindFirstMatchedCondition(const std::vector<T>& list, P&& matchCondition) {
        for (const T& element : list)
            if (matchCondition(element)) return element;
        engine::Log::Warning(
            "There is no element that matched with the given condition. Returning default value!");
        return T{};
    }

    template <class T, class P>
    static bool IsAllMatchWithCondition(const std::vector<T>& list, P&& matchCondition) {
        return ArrayExt::IsAllMatchWithCondition(list, matchCondition);
    }

    template <class T, class P>
    static std::vector<T> FilterWithCondition(const std::vector<T>& list, P&& matchCondition) {
        return ArrayExt::FilterWithCondition(list, matchCondition);
    }

    template <class T>
    static std::vector<T> GetEvenIndexedElements(const std::vector<T>& list) {
        std::vector<T> out;
        // Rounded up because index 0 counts as even: 5 elements give indices 0, 2 and 4, and (5 +
        // 1) / 2 = 3.
        out.reserve((list.size() + 1) / 2);
        for (std::size_t i = 0; i < list.size(); i += 2) out.push_back(list[i]);
        return out;
    }

    template <class T>
    static bool IsEmpty(const std::vector<T>& list) {
        return list.empty();
    }

    template <class T>
    static bool IsValidIndex(const std::vector<T>& list, long long index) {
        // Negative values are ruled out before the cast, so the comparison with the unsigned size
        // sees the real index. An index equal to the size is already invalid.
        return index >= 0 && static_cast<unsigned long long>(index) < list.size();
    }

    // Scans the whole list with == on each call, so the cost grows with the list; U may differ
    // from T if the two compare and U converts to T.
    template <class T, class U>
    static void AddIfNotExists(std::vector<T>& list, const U& item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }

    // Only the first equal element goes: removing 1 from {1, 2, 1} leaves {2, 1}.
    template <class T, class U>
    static void RemoveIfExists(std::vector<T>& list, const U& item) {
        auto it = std::find(list.begin(), list.end(), item);
        // Erasing end() is undefined behaviour, so an item that was not found must skip the call.
        if (it != list.end()) list.erase(it);
    }
};

}  // namespace CorvaneExtensionMethods
