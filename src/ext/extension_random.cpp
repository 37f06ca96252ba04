#include "ext/extension_random.h"

#include <climits>
#include <cstdint>

#include "platform/errors.h"

namespace Extension {

int RandomIndex(int start, int end, const std::vector<int>& exclude) {
    // The candidates are never listed: the k-th value of [start, end] that is not excluded is found by
    // stepping over the excluded values below it, so a wide range costs nothing. The draw is the same
    // single one as over the listed candidates.
    std::vector<int> excluded;
    for (int value : exclude)
        if (value >= start && value <= end) excluded.push_back(value);
    std::sort(excluded.begin(), excluded.end());
    excluded.erase(std::unique(excluded.begin(), excluded.end()), excluded.end());

    const int64_t total = end >= start ? static_cast<int64_t>(end) - start + 1 : 0;
    const int64_t count = total - static_cast<int64_t>(excluded.size());
    if (!engine::WarnUnless(count > 0, "RandomIndex has no value left to choose from, returned -1"))
        return -1;
    int64_t value = start + engine::Random::Range(0, static_cast<int>(std::min<int64_t>(count, INT_MAX)));
    for (int e : excluded) {
        if (e > value) break;
        ++value;
    }
    return static_cast<int>(value);
}

}  // namespace Extension
