// The quick JSON reader against the library's parser: for every text, ParseBoundedJson gives what the
// library's path alone gives (the same answer, the same reason, the same document down to the kind of
// each number and the bits of each double), and the quick reader takes the good documents itself and
// declines what it cannot read the same way.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include <iterator>

#include "platform/bounded_file.h"
#include "platform/quick_json.h"
#include "support/json_shape.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using namespace std::string_literals;

using testing_support::JsonShape;

std::string Nested(int depth, std::string_view inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + std::string(inner) + std::string(static_cast<size_t>(depth), ']');
}

TEST(QuickJson, ReadsEveryTextAsTheLibraryDoes) {
    enum Quick { Takes, Declines };
    struct Case {
        std::string text;
        Quick quick;
    };
    const Case cases[] = {
        // Numbers: the kind the library's lexer gives, at the edges of each.
        {"0", Takes},
        {"-0", Takes},  // a signed zero integer, not a double
        {"-0.0", Takes},
        {"[1, -1, 0.5, 1e5, 1E+5, 1e-5, -2.5E-3]", Takes},
        {"18446744073709551615", Takes},
        {"18446744073709551616", Takes},  // past the unsigned range: a double
        {"9223372036854775808", Takes},
        {"-9223372036854775808", Takes},
        {"-9223372036854775809", Takes},  // past the signed range: a double
        {"123456789012345678901234567890", Takes},
        {"0.1", Takes},
        {"3.14159265358979323846264338327950288", Takes},
        {"4.9e-324", Takes},
        {"2.2250738585072011e-308", Takes},
        {"1.7976931348623157e308", Takes},
        {"1.7976931348623159e308", Declines},  // overflows: the library's error
        {"1e400", Declines},
        {"-1e400", Declines},
        {"1e-400", Declines},  // underflows to zero: left to the library
        {"01", Declines},
        {"1.", Declines},
        {".5", Declines},
        {"1e", Declines},
        {"-", Declines},
        {"+1", Declines},
        {"0x10", Declines},
        {"NaN", Declines},
        {"-Infinity", Declines},
        // Strings and escapes.
        {R"("plain")", Takes},
        {R"(["\" \\ \/ \b \f \n \r \t"])", Takes},
        {R"("\u0041\u00e9\u20AC")", Takes},
        {R"("\ud83d\ude00")", Takes},  // a surrogate pair
        {R"("a\u0000b")", Takes},
        {"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"", Takes},
        {R"("\udc00")", Declines},  // a lone low surrogate: the library refuses it
        {R"({"\ude00": 1})", Declines},
        {R"("\ud83d")", Declines},
        {R"("\ud83dx")", Declines},
        {R"("\ud83d\u0041")", Declines},
        {R"("\x")", Declines},
        {R"("\u12")", Declines},
        {"\"\x01\"", Declines},
        {"\"tab\tin\"", Declines},
        {"\"\xc3\"", Declines},              // cut short
        {"\"\xc3", Declines},
        {"\"\xe2\x82", Declines},
        {"\"\xc0\x80\"", Declines},          // overlong
        {"\"\xed\xa0\x80\"", Declines},      // an encoded surrogate
        {"\"\xf4\x90\x80\x80\"", Declines},  // past U+10FFFF
        {"\"\xff\"", Declines},
        {"\"unterminated", Declines},
        // Objects, keys given twice, empty containers.
        {R"({"b": 2, "a": 1, "a": 3})", Takes},
        {R"({"a": {"x": 1}, "a": [2, {"y": null}]})", Takes},
        {R"({"": 0, "\u00e9": [], "k": {}})", Takes},
        {"[[], {}, [[]], true, false, null]", Takes},
        {"{\"a\" 1}", Declines},
        {"{1: 2}", Declines},
        {"[1,]", Declines},
        {R"({"a": 1,})", Declines},
        {"[tru]", Declines},
        {"True", Declines},
        {"nul", Declines},
        // Whitespace, byte-order marks, comments.
        {" \t\r\n[ 1 ,\n2 ]\r\n ", Takes},
        {"[1,\v2]", Declines},
        {"\xef\xbb\xbf{\"a\": 1}", Declines},  // the library skips the mark
        {"\xef\xbb{}", Declines},
        {"/* c */ 1", Declines},
        {"// c\n1", Declines},
        // Nothing, or more than one value.
        {"", Declines},
        {"   ", Declines},
        {"[1] x", Declines},
        {"[1]]", Declines},
        {"{} {}", Declines},
        {"1 2", Declines},
        {"[1]\0"s, Declines},
        {"[1\0]"s, Declines},
        {"\0"s, Declines},
        // Nesting: 64 deep is read, one more is the prescan's message (brackets in strings do not count).
        {Nested(64), Takes},
        {Nested(64, "\"[[[[\""), Takes},
        {Nested(65), Declines},
        {R"({"a": )" + Nested(64) + "}", Declines},
        {Nested(65).substr(0, 70), Declines},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Every kind of byte at every offset of a string: the reader takes its plain runs eight bytes at a
    // time, with its own code for what is left over.
    for (int at = 0; at < 24; ++at) {
        const std::string before = "[\"" + std::string(static_cast<size_t>(at), 'x');
        const std::string after = std::string(12, 'y') + "\"]";
        all.push_back({before + "\"]", Takes});
        all.push_back({before + "\xc3\xa9" + after, Takes});
        all.push_back({before + "\xf0\x9f\x98\x80" + after, Takes});
        all.push_back({before + "\\n\\u00e9" + after, Takes});
        all.push_back({before + "\x80" + after, Declines});
        all.push_back({before + "\xe2\x82" + after, Declines});
        all.push_back({before + "\xed\xb0\x80" + after, Declines});
        for (const char control : {'\x01', '\x1a', '\x1f', '\x00'}) {
            all.push_back({before + control + after, Declines});
        }
        all.push_back({before, Declines});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(Json(c.text).dump(-1, ' ', true, Json::error_handler_t::replace));
        Json quick = "untouched", library = "untouched";
        std::string quickReason = "none", libraryReason = "none";
        const bool quickOk = ParseBoundedJson(c.text, quick, quickReason);
        const bool libraryOk = ParseBoundedJsonByLibrary(c.text, library, libraryReason);
        EXPECT_EQ(quickOk, libraryOk);
        EXPECT_EQ(quickReason, libraryReason);
        EXPECT_EQ(JsonShape(quick), JsonShape(library));

        Json alone = "untouched";
        EXPECT_EQ(ReadJsonQuickly(c.text, kMaxJsonNesting, alone), c.quick == Takes);
        if (c.quick == Declines) {
            EXPECT_EQ(alone, "untouched");
        }
    }
}

TEST(QuickJson, TakesTheShippedKindOfDocument) {
    const std::string text = R"({
    "name": "level_001", "grid": {"width": 3, "height": 4},
    "cells": [{"x": 0, "y": 0, "kind": "soldier", "hp": 12.5}, {"x": 1, "y": -1, "kind": "wall"}],
    "seed": 18446744073709551615, "scale": -0.0, "note": "caf\u00e9 \"quoted\""
})";
    Json quick;
    ASSERT_TRUE(ReadJsonQuickly(text, kMaxJsonNesting, quick));
    EXPECT_EQ(JsonShape(quick), JsonShape(Json::parse(text)));
    EXPECT_EQ(quick["cells"][1]["y"].type(), Json::value_t::number_integer);
    EXPECT_EQ(quick["grid"]["width"].type(), Json::value_t::number_unsigned);
    // A shallower limit declines what the default takes.
    Json shallow;
    EXPECT_FALSE(ReadJsonQuickly(text, 2, shallow));
    EXPECT_TRUE(ReadJsonQuickly(text, 3, shallow));
}

}  // namespace
}  // namespace engine
