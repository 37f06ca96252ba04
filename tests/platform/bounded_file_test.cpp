// The reader of outside files: what is not a regular file is refused at once (a FIFO without a writer
// must not be waited on), the size limit holds to the byte, and nesting is measured before parsing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bounded_file.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(BoundedFile, OnlyARegularFileWithinTheLimitIsRead) {
    test_support::TempDir dir;
    std::ofstream(dir / "exact") << std::string(100, 'x');
    std::ofstream(dir / "over") << std::string(101, 'x');
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path file;
        BoundedRead::Error error;
    };
    for (const Case& c : {Case{dir / "exact", BoundedRead::Error::None},
                          Case{dir / "over", BoundedRead::Error::TooLarge},
                          Case{dir / "missing", BoundedRead::Error::Missing},
                          Case{dir / "missing" / "below", BoundedRead::Error::Missing},
                          Case{dir / "fifo", BoundedRead::Error::NotRegular},
                          Case{dir / "folder", BoundedRead::Error::NotRegular},
                          Case{"/dev/zero", BoundedRead::Error::NotRegular}}) {
        SCOPED_TRACE(c.file.string());
        const BoundedRead read = ReadBoundedFile(c.file, 100);
        EXPECT_EQ(read.error, c.error);
        if (c.error == BoundedRead::Error::None) {
            EXPECT_EQ(read.text, std::string(100, 'x'));
        }
        if (c.error == BoundedRead::Error::TooLarge) {
            EXPECT_EQ(read.size, 101u);
        }
    }
}

TEST(BoundedFile, NestingIsMeasuredBeforeParsingAndNamedWhereItGoesTooDeep) {
    const std::string ok = std::string(64, '[') + std::string(64, ']');
    nlohmann::json doc;
    std::string reason;
    EXPECT_TRUE(ParseBoundedJson(ok, doc, reason)) << reason;
    // Brackets inside strings do not count.
    EXPECT_TRUE(ParseBoundedJson(R"({"a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", doc,
                                 reason));

    std::string deep = "{\"levels\": [1,\n";
    for (int i = 0; i < 63; ++i) deep += "[";
    EXPECT_FALSE(ParseBoundedJson(deep, doc, reason));
    std::string path = "levels[1]";
    for (int i = 0; i < 62; ++i) path += "[0]";
    EXPECT_EQ(reason, "JSON nesting deeper than 64 levels at line 2, column 63, in " + path);
    EXPECT_FALSE(ParseBoundedJson("{\"a\": }", doc, reason));
    EXPECT_EQ(reason.rfind("invalid JSON at line 1, column 7", 0), 0u) << reason;
}

// Quotes after an odd run of backslashes stay inside the string; after an even run they close it.
TEST(BoundedFile, OnlyBracketsOutsideStringsNest) {
    struct Case {
        const char* text;
        int column;  // of the bracket that goes deeper than 2, or 0
    };
    for (const Case& c : {Case{R"([["[", "\"[[", "\\\"[["]])", 0}, Case{R"([["\\"[]])", 7},
                          Case{R"([["\\\\", []])", 11}, Case{R"([["]", []]])", 8},
                          Case{R"([["unterminated [[[)", 0}, Case{R"([["\)", 0}, Case{"[[\n[", 1}}) {
        SCOPED_TRACE(c.text);
        const auto deep = FindNestingBeyond(c.text, 2);
        EXPECT_EQ(deep ? deep->column : 0, c.column);
    }
}

}  // namespace
}  // namespace engine
