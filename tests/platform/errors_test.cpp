// The loud tier: a broken engine invariant stops the program in every build, naming itself, where an
// assert would vanish in release and leave the dereference that follows it. The guard helper logs its
// warning only when the condition fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace {

TEST(EngineCheckDeathTest, TheCurrentRuntimeWhenThereIsNoneStopsTheProgramWithTheReason) {
    ASSERT_FALSE(engine::Runtime::HasCurrent());
    EXPECT_DEATH(engine::Runtime::Current(), "no engine runtime exists");
}

TEST(WarnUnless, WarnsOnlyWhenTheConditionFails) {
    std::vector<std::string> warnings;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Warning) warnings.push_back(line);
    });
    engine::Log::SetStderrEnabled(false);
    EXPECT_TRUE(engine::WarnUnless(true, "never said"));
    EXPECT_FALSE(engine::WarnUnless(false, "Test: nothing to do"));
    // Whatever tests as true or false, a smart pointer among them.
    EXPECT_TRUE(engine::WarnUnless(std::make_shared<int>(1), "never said"));
    EXPECT_FALSE(engine::WarnUnless(std::shared_ptr<int>(), "Test: no value"));
    engine::Log::SetStderrEnabled(true);
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("Test: nothing to do"), std::string::npos);
    EXPECT_NE(warnings[1].find("Test: no value"), std::string::npos);
}

}  // namespace
