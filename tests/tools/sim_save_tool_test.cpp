// `countermarch save` run as a program on a save file of its own: listing, reading, typed writes, refused
// writes that leave the file as it was, and erasing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using Result = test_support::ProgramRunWithErrors;

// Each test gets a fresh folder from the fixture, and each call starts the program anew, so
// whatever a later call reports must have come through the save file.
class SaveTool : public testing::Test {
  protected:
    Result Save(const std::string& args) { return SaveAt(file(), args); }
    // The path is put in single quotes but the arguments go to the shell as they stand, so a test
    // quotes any key that the shell would otherwise split or change.
    Result SaveAt(const fs::path& save, const std::string& args) {
        return test_support::RunProgramKeepingErrors(std::string(COUNTERMARCH_BINARY) + " save --save '" +
                                                     save.string() + "' " + args);
    }
    fs::path file() const { return dir_ / "save.db"; }
    const fs::path& dir() const { return dir_.path(); }

    // A file that cannot be opened reads as an empty string, so compare the result with text that
    // is not empty.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    test_support::TempDir dir_{"save-tool"};
};

TEST_F(SaveTool, ListsReadsAndWritesTypedValues) {
    // Reading a save that is not there finds nothing and makes no file.
    EXPECT_EQ(Save("list").out, "");
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(Save("get playedLevelCount").exitCode, 1);

    EXPECT_EQ(Save("set playedLevelCount int 4").exitCode, 0);
    EXPECT_EQ(Save("set softCurrencyGold float 12.5").exitCode, 0);
    EXPECT_EQ(Save("set SoundsEnabled bool false").exitCode, 0);
    // The expected order is by key and not by time of writing: in byte order the capital S comes
    // before p, and p before s.
    EXPECT_EQ(Save("list").out,
              "SoundsEnabled bool false\nplayedLevelCount int 4\nsoftCurrencyGold float 12.5\n");
    const Result get = Save("get playedLevelCount");
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "playedLevelCount int 4\n");

    // A key written again takes the new type.
    EXPECT_EQ(Save("set playedLevelCount float 1.25").exitCode, 0);
    EXPECT_EQ(Save("get playedLevelCount").out, "playedLevelCount float 1.25\n");

    EXPECT_EQ(Save("erase-all").exitCode, 0);
    EXPECT_EQ(Save("list").out, "");
}

TEST_F(SaveTool, AWrongTypeOrValueIsRefusedAndNothingIsWritten) {
    // Every case below is measured against this entry, so the test stops here if it was not
    // written.
    ASSERT_EQ(Save("set currentLevel int 3").exitCode, 0);
    struct Case {
        const char* args;
        const char* says;
    };
    // One case for each way to fail: a fraction, a number above 2147483647, a word that is no
    // bool, a float that is not finite, an unknown type, a missing value and an unknown command.
    for (const Case& c : {Case{"set currentLevel int 3.5", "not a valid int"},
                          Case{"set currentLevel int 99999999999", "not a valid int"},
                          Case{"set currentLevel bool yes", "not a valid bool"},
                          Case{"set currentLevel float nan", "not a valid float"},
                          Case{"set currentLevel long 3", "unknown type"},
                          Case{"set currentLevel int", "KEY TYPE VALUE"}, Case{"wipe", "unknown command"}}) {
        SCOPED_TRACE(c.args);
        const Result r = Save(c.args);
        // Bad arguments exit with 2, while a missing key or an unusable file exits with 1.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(Save("list").out, "currentLevel int 3\n");
    }
}

TEST_F(SaveTool, AFileThatIsNotASaveIsRefusedAndLeftAsItIs) {
    const fs::path text = dir() / "notes.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program runs.
    std::ofstream(text) << "currentLevel=7\n";
    const fs::path fifo = dir() / "pipe";
    // Opening a pipe to read normally waits for a writer, and none ever comes here, so a program
    // that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path device = dir() / "full";
    fs::create_symlink("/dev/full", device);
    for (const fs::path& path : {text, fifo, device}) {
        for (const char* args : {"list", "get currentLevel", "set currentLevel int 3", "erase-all"}) {
            SCOPED_TRACE(path.filename().string() + " " + args);
            const Result r = SaveAt(path, args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(path.string() + " cannot be used"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    EXPECT_EQ(Slurp(text), "currentLevel=7\n");
    std::vector<std::string> names;
    // Directory order is unspecified, hence the sort. The exact list also shows that the twelve
    // runs left no extra file beside the three.
    for (auto& e : fs::directory_iterator(dir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"full", "notes.txt", "pipe"}));
}

TEST_F(SaveTool, KeysAndValuesMayStartWithADash) {
    // The bare -- ends the options, so -key is taken as a key.
    EXPECT_EQ(Save("set -- -key int -5").exitCode, 0);
    EXPECT_EQ(Save("get -- -key").out, "-key int -5\n");
    const Result inf = Save("set gold float -inf");  // a value, not an option; refused for not being finite
    EXPECT_EQ(inf.exitCode, 2);
    EXPECT_NE(inf.err.find("\"-inf\" is not a valid float"), std::string::npos) << inf.err;
    EXPECT_EQ(Save("list").out, "-key int -5\n");
}

TEST_F(SaveTool, AKeyWithAControlCharacterStaysOnItsOwnLine) {
    // C++ turns \n into a real line break, and the shell's single quotes keep it inside the key.
    ASSERT_EQ(Save("set 'two\nlines' int 1").exitCode, 0);
    ASSERT_EQ(Save("set 'back\\slash' int 2").exitCode, 0);
    // A line break is listed as \x0a and a backslash is doubled, so a key that really contains the
    // characters \x0a cannot be mistaken for one with a line break.
    EXPECT_EQ(Save("list").out, "back\\\\slash int 2\ntwo\\x0alines int 1\n");
}

}  // namespace
