// A fresh engine (support/fresh_engine.h) with the game's singleton slots cleared as well, when it is made
// and again when it goes, as the app's start-up clears them.
#pragma once

#include "core/startup_hooks.h"
#include "support/fresh_engine.h"

namespace test_support {

class FreshGame : private FreshEngine {
  public:
    FreshGame() { Corvane::Core::StartupHooks::RunAll(); }
    ~FreshGame() { Corvane::Core::StartupHooks::RunAll(); }
};

}  // namespace test_support
