// Every order of a list, in the order Heap's algorithm visits them (recursive form). Works in place on
// the list it is given, which is left permuted. For a, b, c: abc, bac, cab, acb, bca, cba.
#pragma once

#include <utility>
#include <vector>

namespace GameMechanic {

template <class T>
void GetPermutationsHelper(int n, std::vector<T>& list, std::vector<std::vector<T>>& permutations) {
    if (n <= 1) {
        permutations.push_back(list);
        return;
    }
    for (int i = 0;; ++i) {
        GetPermutationsHelper(n - 1, list, permutations);
        if (i >= n - 1) return;
        if (n % 2 == 1)
            std::swap(list[n - 1], list[0]);
        else
            std::swap(list[n - 1], list[i]);
    }
}

template <class T>
std::vector<std::vector<T>> GetPermutations(std::vector<T>& list) {
    std::vector<std::vector<T>> permutations;
    if (list.empty()) return permutations;
    GetPermutationsHelper(static_cast<int>(list.size()), list, permutations);
    return permutations;
}

}  // namespace GameMechanic
