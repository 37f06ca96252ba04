// A fresh runtime and an in-memory save store per test, with the singleton slots cleared before and
// after, as the app's start-up does.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/startup_hooks.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"

namespace core_test {

class CoreTest : public ::testing::Test {
  protected:
    CoreTest() {
        Corvane::Core::StartupHooks::RunAll();
        engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
    }
    ~CoreTest() override { Corvane::Core::StartupHooks::RunAll(); }

    engine::Runtime rt;
    engine::LogCapture log;
};

}  // namespace core_test
