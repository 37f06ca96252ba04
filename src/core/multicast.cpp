/*
 * One atomic counter, starting at 1 because 0 means no listener.
 */
#include "core/multicast.h"

namespace Corvane::Core::detail {

int NextListenerId() {
    static std::atomic<int> next{1};
    return next.fetch_add(1);
}

}  // namespace Corvane::Core::detail
