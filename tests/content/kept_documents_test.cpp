#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "content/asset_reader.h"
#include "content_test_support.h"

namespace {

using Corvane::SO::KeptAssetDocuments;
using Corvane::SO::ReadAssetDocument;

std::shared_ptr<const nlohmann::json> Read(const std::filesystem::path& file, std::string* reason = nullptr) {
    std::shared_ptr<const nlohmann::json> doc;
    std::string why;
    if (!ReadAssetDocument(file, doc, why)) doc.reset();
    if (reason) *reason = why;
    return doc;
}

// A kept document is given again only while its file is unchanged: rewritten to another size, or to the
// same size at another time, it is read again; a broken file is never kept, and nothing is kept once the
// last keeper goes.
TEST(KeptAssetDocuments, AFileIsParsedOnceWhileItStaysTheSame) {
    content_test::ScratchDir dir;
    const auto file = dir.Write("a.json", R"({"v": 1})");
    const auto other = dir.Write("b.json", R"({"v": 1})");
    {
        KeptAssetDocuments keep;
        const auto first = Read(file);
        ASSERT_TRUE(first);
        EXPECT_EQ(Read(file), first) << "the same unchanged file is not parsed again";
        EXPECT_NE(Read(other), first) << "another file with the same text is another document";

        dir.Write("a.json", R"({"v": 22})");
        const auto longer = Read(file);
        ASSERT_TRUE(longer);
        EXPECT_EQ((*longer)["v"], 22);

        dir.Write("a.json", R"({"v": 33})");  // the same size
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
        const auto same = Read(file);
        ASSERT_TRUE(same);
        EXPECT_EQ((*same)["v"], 33);

        dir.Write("a.json", R"({"v": )");
        std::string reason;
        EXPECT_FALSE(Read(file, &reason));
        EXPECT_FALSE(reason.empty());
        dir.Write("a.json", R"({"v": 4})");
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
        ASSERT_TRUE(Read(file));
        EXPECT_EQ((*Read(file))["v"], 4);
    }
    const auto kept = Read(other);
    EXPECT_NE(Read(other), kept) << "with no keeper left, every read parses the file";
}

}  // namespace
