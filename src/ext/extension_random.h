// Extension: random picks and the forward shuffle, all on the global generator.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/random.h"

namespace Extension {

// A random value of [start, end] (both included) that is not in `exclude`. When every value is
// excluded (or end < start) there is none: -1, with a warning.
int RandomIndex(int start, int end, const std::vector<int>& exclude);

// A random element; removeElement takes out the first element equal to it (with duplicates, possibly an
// earlier one than the one drawn). An empty list gives the element type's default value.
template <class T>
T RandomElement(std::vector<T>& list, bool removeElement) {
    if (list.empty()) return T{};
    T picked = list[engine::Random::Range(0, static_cast<int>(list.size()))];
    if (removeElement) {
        auto it = std::find(list.begin(), list.end(), picked);
        if (it != list.end()) list.erase(it);
    }
    return picked;
}

// A copy without one occurrence of each excluded value.
template <class T>
std::vector<T> CopyExcluding(const std::vector<T>& list, const std::vector<T>& excludes) {
    std::vector<T> copy = list;
    for (const T& excluded : excludes) {
        auto it = std::find(copy.begin(), copy.end(), excluded);
        if (it != copy.end()) copy.erase(it);
    }
    return copy;
}

// Fisher-Yates from the front: for i = 0 .. n - 2, swap [i] and [j] with j in [i, n).
template <class T>
void Shuffle(std::vector<T>& ts) {
    const int n = static_cast<int>(ts.size());
    for (int i = 0; i < n - 1; ++i) {
        const int j = engine::Random::Range(i, n);
        std::swap(ts[i], ts[j]);
    }
}

}  // namespace Extension
