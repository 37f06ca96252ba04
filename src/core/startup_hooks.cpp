#include "core/startup_hooks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Corvane::Core {

namespace {
struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> hooks;
};

Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void StartupHooks::Register(std::function<void()> hook) {
    if (!hook) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.hooks.push_back(std::move(hook));
}

void StartupHooks::RunAll() {
    Registry& r = registry();
    std::vector<std::function<void()>> hooks;
    {
        // A hook may touch a closed type for the first time and so register another hook: run a copy.
        std::lock_guard lock(r.mutex);
        hooks = r.hooks;
    }
    for (auto& hook : hooks) hook();
}

}  // namespace Corvane::Core
