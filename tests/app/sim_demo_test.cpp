// `countermarch demo` run as a program: the first three shipped levels are won with the checker's taps,
// and the account tells the taps, the merges, the falls and each level's reward.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace {

TEST(Demo, WinsTheFirstThreeLevelsAndTellsHow) {
    const std::string command =
        std::string(COUNTERMARCH_BINARY) + " demo --assets '" + COUNTERMARCH_SOURCE_ASSETS + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    const int raw = pclose(pipe.release());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << out;

    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\n0\.50 s  tap \(\d+, \d+\): walks \d+ tiles?\n)")))
        << out;
    EXPECT_TRUE(
        std::regex_search(out, std::regex(R"(\d+\.\d\d s  merge [-+x/]\d [-+x/]\d [-+x/]\d = \d+\n)")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(s  enemy \(0, 0\) falls\n)"))) << out;
    for (int level = 1; level <= 3; ++level)
        EXPECT_TRUE(
            std::regex_search(out, std::regex("\nlevel " + std::to_string(level) + " won, \\+\\d+ gold\n")))
            << out;
    EXPECT_NE(out.find("3 of 3 levels won"), std::string::npos) << out;
}

}  // namespace
