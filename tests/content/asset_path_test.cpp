// The asset paths worked out on strings are the ones std::filesystem gives, for the plain names assets
// use and for every odd spelling that is handed on to the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/asset_reader.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetPaths, SpelledAsTheLibrarySpellsThem) {
    const char* const paths[] = {
        // what the shipped assets name
        "assets/config/level_config.json", "/work/assets/config/../levels/level_001.json", "level.json",
        "assets/config/../feedback/sound_config.json", "../levels/a.json", "../../a/b", "a/../../b",
        "a/b/../../c", "x/..a/b..", ".hidden/.x", "a.b.c/d.e",
        // what goes to the library
        "", ".", "..", "/", "//", "///a", "//a/b", "a//b", "a/./b", "./a", "a/.", "a/", "a/b/", "a/..",
        "a/b/..", "/..", "/../a", "/a/../..", "a/../..", "../", "a/b/../..", "a/b/./../c"};
    for (const char* p : paths) {
        SCOPED_TRACE(std::string("\"") + p + "\"");
        const fs::path path(p);
        EXPECT_EQ(Corvane::SO::NormalAssetPath(p), path.lexically_normal().generic_string());
        EXPECT_EQ(Corvane::SO::AssetPathFolder(p), path.parent_path().generic_string());
        EXPECT_EQ(Corvane::SO::AssetPathStem(p), path.stem().string());
    }
    const char* const dirs[] = {"",  "assets/config", "/abs/assets/config", "assets/config/", "/", "a//b",
                                ".."};
    const char* const names[] = {"level_config.json",
                                 "../levels/level_001.json",
                                 "../../../x",
                                 "/abs/x.json",
                                 "./a",
                                 "a//b",
                                 "a/",
                                 ""};
    for (const char* d : dirs)
        for (const char* n : names) {
            SCOPED_TRACE(std::string("\"") + d + "\" + \"" + n + "\"");
            EXPECT_EQ(Corvane::SO::JoinAssetPath(d, n),
                      (fs::path(d) / n).lexically_normal().generic_string());
        }
    // A folder that many names are joined to gives what joining each name to it gives, for folders that
    // take the short way and for those (and names) that do not.
    const char* const folders[] = {"",    "assets/config", "/abs/assets/config", "assets/config/", "/",
                                   "a//b", "..",           "../a",               "../../a/b",      "a",
                                   "/a",   "./a",          "a/b/..",             "a/."};
    const char* const relatives[] = {"level_config.json", "../levels/level_001.json", "../../x", "../../../x",
                                     "..",                "../",                      "../x/",   "../x//y",
                                     "../x/./y",          "../x/../y",                ".x/..y",  "/abs/x.json",
                                     ""};
    for (const char* d : folders) {
        const Corvane::SO::AssetFolder folder(d);
        for (const char* n : relatives) {
            SCOPED_TRACE(std::string("folder \"") + d + "\" + \"" + n + "\"");
            EXPECT_EQ(folder.Join(n), Corvane::SO::JoinAssetPath(d, n));
        }
    }
}

}  // namespace
