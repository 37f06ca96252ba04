// A fresh engine and game state (support/fresh_game.h) and runtime, with an in-memory save store, recording
// service back ends and the recording audio output, for the feedback tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/fresh_game.h"

namespace feedback_test {

inline std::string SoundFile(const std::string& name) {
    return std::string(COUNTERMARCH_FIXTURES) + "/../../assets/sounds/" + name;
}

class FeedbackTest : public ::testing::Test, private test_support::FreshGame {
  protected:
    engine::SaveStore& store() { return engine::SaveStore::Current(); }
    engine::RecordingAudioOutput& audio() { return *engine::Audio::recorder(); }
    engine::RecordingHaptics& haptics() {
        return dynamic_cast<engine::RecordingHaptics&>(engine::Sdk::Haptics());
    }

    engine::Runtime rt;
};

}  // namespace feedback_test
