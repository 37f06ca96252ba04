// A fresh engine and game state (support/fresh_game.h): an in-memory save store and recording analytics
// and social back ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/fresh_game.h"

namespace ads_test {

class AdsTest : public ::testing::Test, private test_support::FreshGame {
  protected:
    engine::RecordingAnalytics& analytics() {
        return dynamic_cast<engine::RecordingAnalytics&>(engine::Sdk::Analytics());
    }
    engine::RecordingSocialEvents& social() {
        return dynamic_cast<engine::RecordingSocialEvents&>(engine::Sdk::SocialEvents());
    }
};

}  // namespace ads_test
