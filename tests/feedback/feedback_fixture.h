// A fresh runtime with an in-memory save store, recording service back ends and the recording audio
// output, for the feedback tests.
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

namespace feedback_test {

inline std::string SoundFile(const std::string& name) {
    return std::string(COUNTERMARCH_FIXTURES) + "/../../assets/sounds/" + name;
}

class FeedbackTest : public ::testing::Test {
  protected:
    FeedbackTest() {
        engine::SaveStore::SetCurrent(std::make_shared<engine::MemorySaveStore>());
        engine::Sdk::ResetToRecording();
        engine::Audio::SetOutput(nullptr);
    }
    ~FeedbackTest() override { engine::Sdk::ResetToRecording(); }

    engine::SaveStore& store() { return engine::SaveStore::Current(); }
    engine::RecordingAudioOutput& audio() { return *engine::Audio::recorder(); }
    engine::RecordingHaptics& haptics() {
        return dynamic_cast<engine::RecordingHaptics&>(engine::Sdk::Haptics());
    }

    engine::Runtime rt;
};

}  // namespace feedback_test
