// A fresh runtime with an in-memory save store and recording analytics and social back ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"

namespace ads_test {

class AdsTest : public ::testing::Test {
  protected:
    AdsTest() {
        engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
        engine::Sdk::ResetToRecording();
    }
    ~AdsTest() override { engine::Sdk::ResetToRecording(); }

    engine::RecordingAnalytics& analytics() {
        return dynamic_cast<engine::RecordingAnalytics&>(engine::Sdk::Analytics());
    }
    engine::RecordingSocialEvents& social() {
        return dynamic_cast<engine::RecordingSocialEvents&>(engine::Sdk::SocialEvents());
    }
};

}  // namespace ads_test
