// Start-up hooks: functions that must run once when the program starts, before the first scene is
// loaded (the singleton slots register their clearing here). The app calls RunAll before it loads the
// boot scene; tests call it between runtimes so every slot starts empty.
#pragma once

#include <functional>

namespace Corvane::Core {

class StartupHooks {
  public:
    // Hooks run in registration order. Registering is safe from any thread.
    static void Register(std::function<void()> hook);
    static void RunAll();
};

}  // namespace Corvane::Core
