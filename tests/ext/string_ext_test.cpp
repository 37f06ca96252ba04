// String helpers: cutting, splitting, whitespace and duplicate removal, random suffixes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ext/string_ext.h"
#include "platform/random.h"

using CorvaneExtensionMethods::StringExt;
using Strings = std::vector<std::string>;

// Runs the string helpers over tables of inputs and expected outputs, printing the input when a
// row fails. The escaped two-byte letters in the tables show that cutting and duplicate removal
// work on whole UTF-8 characters, not on bytes. The random suffix test seeds the shared generator
// first, so its letters repeat from run to run.
TEST(StringExtTest, CutStringKeepsShortTextAndCutsAtCharacters) {
    struct Case {
        std::string value;
        int maxLength;
        std::string expected;
    };
    const Case cases[] = {
        {"hello", 10, "hello"},
        {"hello", 5, "hello"},
        {"hello", 2, "he"},
        {"hello", 0, ""},
        {"", 3, ""},
        {"h\xC3\xA9llo", 2, "h\xC3\xA9"},  // a two-byte letter is not split
    };
    for (const Case& c : cases) EXPECT_EQ(StringExt::CutString(c.value, c.maxLength), c.expected) << c.value;
}

TEST(StringExtTest, SplitDropsEmptyPiecesButKeepsBlankOnesEmpty) {
    struct Case {
        std::string text;
        Strings expected;
    };
    // Empty pieces are dropped before trimming, not after. In the first row the piece between two
    // adjacent commas disappears, while the piece of three spaces survives and is then trimmed to
    // an empty string.
    const Case cases[] = {
        {" a , b,,   ,c ", {"a", "b", "", "c"}},
        {",,", {}},
        {"", {}},
        {"  whole  ", {"whole"}},
        {"x,\ty\n,", {"x", "y"}},
    };
    // The array and list forms must agree on every row, so both run against the same expectation.
    for (const Case& c : cases) {
        EXPECT_EQ(StringExt::ToArrayBySeparator(c.text, ','), c.expected) << c.text;
        EXPECT_EQ(StringExt::ToListBySeparator(c.text, ','), c.expected) << c.text;
    }
}

TEST(StringExtTest, CharacterRemovals) {
    struct Case {
        // A plain function pointer, so one table can cover helpers that share this signature.
        std::string (*op)(std::string_view);
        std::string input, expected;
    };
    // Removing all duplicates keeps the first occurrence of a character, so "banana" becomes
    // "ban". Removing consecutive ones only collapses runs, so the last a of "aabbbca" stays.
    const Case cases[] = {
        {StringExt::RemoveWhitespace, " a b\tc\r\n", "abc"},
        {StringExt::RemoveAllDuplicateCharacters, "banana", "ban"},
        {StringExt::RemoveAllDuplicateCharacters, "", ""},
        {StringExt::RemoveConsecutiveDuplicates, "aabbbca", "abca"},
        {StringExt::RemoveConsecutiveDuplicates, "abab", "abab"},
        {StringExt::RemoveConsecutiveDuplicates, "aaaa", "a"},
        {StringExt::RemoveConsecutiveDuplicates, "", ""},
        {StringExt::RemoveConsecutiveDuplicates, "\xC3\xA9\xC3\xA9\xC3\xA8", "\xC3\xA9\xC3\xA8"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.op(c.input), c.expected) << c.input;
}

TEST(StringExtTest, AddRandomTextAppendsCapitalLetters) {
    engine::Random::InitState(3);
    // With 200 letters drawn from 26, missing any given letter is very unlikely, which makes the
    // search for Z meaningful.
    const std::string text = StringExt::AddRandomText("id-", 200);
    ASSERT_EQ(text.size(), 203u);
    EXPECT_EQ(text.substr(0, 3), "id-");
    for (char c : text.substr(3)) EXPECT_TRUE(c >= 'A' && c <= 'Z') << c;
    EXPECT_NE(text.find('Z'), std::string::npos);  // the exclusive bound 91 still reaches Z
    EXPECT_EQ(StringExt::AddRandomText("x", 0), "x");
}
