// A fresh runtime and an in-memory save store per test, on a fresh engine and game state (the singleton
// slots cleared before and after, as the app's start-up does; support/fresh_game.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "support/fresh_game.h"

namespace core_test {

class CoreTest : public ::testing::Test, private test_support::FreshGame {
  protected:
    engine::Runtime rt;
    engine::LogCapture log;
};

}  // namespace core_test
