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
}

}  // namespace
