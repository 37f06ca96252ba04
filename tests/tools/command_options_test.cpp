// A tool's options exist only once the command line names the tool, and its own --help still lists
// them all.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "tools/shared/command_options.h"

namespace {

// Checks how app::AddCommandWithOptions delays a subcommand's options, using a CLI11 parser with
// two tools. Each option builder counts its runs and binds its value to a field, so a test can
// tell which tool was built and what it read. A test constructs the pair, calls Parse, then reads
// the counters, values, help text or the CLI11 exception. Counts and values outlast a parse, so a
// further command line gets a new pair. The builders capture `this`, so the object has to stay
// where it was constructed.
struct TwoTools {
    CLI::App cli{"two tools"};
    int width = 0;
    int depth = 0;
    int builtFirst = 0;
    int builtSecond = 0;
    CLI::App* first = nullptr;
    CLI::App* second = nullptr;

    explicit TwoTools(const app::CommandFilter& wanted = {}) {
        // No command word is required, which lets a bare --help through, and at most one is
        // accepted.
        cli.require_subcommand(0, 1);
        first = app::AddCommandWithOptions(
            cli, "first", "the first tool",
            [this](CLI::App& command) {
                ++builtFirst;
                command.add_option("--width", width, "how wide")->check(CLI::Range(1, 9));
            },
            wanted);
        second = app::AddCommandWithOptions(
            cli, "second", "the second tool",
            [this](CLI::App& command) {
                ++builtSecond;
                command.add_option("--depth", depth, "how deep");
            },
            wanted);
    }

    void Parse(std::vector<std::string> words) {
        // CLI11 takes a word vector last word first: {"first", "--width", "4"} is handed over as
        // {"4", "--width", "first"}.
        std::vector<std::string> reversed(words.rbegin(), words.rend());
        cli.parse(reversed);
    }
};

TEST(CommandWithOptions, OnlyTheNamedCommandBuildsAndReadsItsOptions) {
    TwoTools tools;
    tools.Parse({"first", "--width", "4"});
    EXPECT_TRUE(*tools.first);
    EXPECT_FALSE(*tools.second);
    EXPECT_EQ(tools.width, 4);
    EXPECT_EQ(tools.builtFirst, 1);
    EXPECT_EQ(tools.builtSecond, 0);
    EXPECT_EQ(tools.second->get_options().size(), 1u);  // only its --help

    // The checks come with the options; another tool's option is not this one's.
    TwoTools refused;
    // 10 is outside Range(1, 9), so the throw shows that the check was attached along with the
    // option.
    EXPECT_THROW(refused.Parse({"first", "--width", "10"}), CLI::ValidationError);
    TwoTools other;
    EXPECT_THROW(other.Parse({"first", "--depth", "1"}), CLI::ExtrasError);
}

TEST(CommandWithOptions, HelpListsTheToolsAndTheNamedToolsOptions) {
    TwoTools top;
    try {
        top.Parse({"--help"});
        // Reached only if the parse returns; CLI11 reports a help request by throwing CallForHelp.
        FAIL() << "--help did not end the parse";
    } catch (const CLI::CallForHelp&) {
        const std::string help = top.cli.help();
        EXPECT_NE(help.find("first"), std::string::npos) << help;
        EXPECT_NE(help.find("the second tool"), std::string::npos) << help;
    }

    TwoTools named;
    try {
        named.Parse({"second", "--help"});
        FAIL() << "--help did not end the parse";
    } catch (const CLI::CallForHelp&) {
        // Asked of the subcommand, not the parser: --depth is listed only if the builder ran
        // before help ended the parse.
        const std::string help = named.second->help();
        EXPECT_NE(help.find("--depth"), std::string::npos) << help;
        EXPECT_NE(help.find("how deep"), std::string::npos) << help;
    }
}

// A line whose command word comes first gets only that command built; what it parses, and what it refuses
// with which words, is the same as with every command there.
TEST(CommandWithOptions, AFilterBuildsOnlyTheNamedCommandAndParsesAlike) {
    const app::CommandFilter onlyFirst = [](std::string_view name) { return name == "first"; };
    TwoTools only(onlyFirst);
    // A command the filter turns down is never added, so its pointer is null and must not be
    // dereferenced.
    EXPECT_EQ(only.second, nullptr);
    ASSERT_NE(only.first, nullptr);
    only.Parse({"first", "--width", "4"});
    EXPECT_EQ(only.width, 4);

    // In order: a second command, the other tool's option, a value out of range, and the same
    // command twice.
    const std::vector<std::vector<std::string>> refused = {
        {"first", "second"}, {"first", "--depth", "1"}, {"first", "--width", "10"}, {"first", "first"}};
    for (const auto& words : refused) {
        std::string whole, filtered;
        try {
            TwoTools all;
            all.Parse(words);
        } catch (const CLI::ParseError& e) {
            // Joining the error's name to its text makes the later comparison cover the kind of
            // error as well as its wording.
            whole = std::string(e.get_name()) + ": " + e.what();
        }
        try {
            TwoTools one(onlyFirst);
            one.Parse(words);
        } catch (const CLI::ParseError& e) {
            filtered = std::string(e.get_name()) + ": " + e.what();
        }
        // Had both parses been accepted, both strings would be empty and compare equal; this makes
        // sure there was a refusal.
        EXPECT_FALSE(whole.empty()) << words.back();
        EXPECT_EQ(filtered, whole) << words.back();
    }
}

}  // namespace
