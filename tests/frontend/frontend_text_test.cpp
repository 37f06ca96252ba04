// Label layout: UTF-8 decoding (broken bytes become a replacement mark), explicit and word-wrapped
// lines, and placement of the lines in a box or around a point by every anchor.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/common/text_layout.h"

namespace frontend_test {
namespace {

using engine::TextAnchor;

// Every character is half a line wide; the ascent is 0.8 of a line.
class HalfWidthFont : public frontend::FontMetrics {
  public:
    float Advance(uint32_t) const override { return 0.5f; }
    float ascent() const override { return 0.8f; }
};

std::vector<int> LineStarts(const frontend::TextLayout& layout) {
    std::vector<int> starts;
    float lastY = 1e9f;
    for (size_t i = 0; i < layout.glyphs.size(); ++i)
        if (layout.glyphs[i].origin.y != lastY) {
            starts.push_back(static_cast<int>(i));
            lastY = layout.glyphs[i].origin.y;
        }
    return starts;
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(frontend::DecodeUtf8("x2"), (std::vector<uint32_t>{'x', '2'}));
    EXPECT_EQ(frontend::DecodeUtf8("Play\xc4\xb1ng"),
              (std::vector<uint32_t>{'P', 'l', 'a', 'y', 0x131, 'n', 'g'}));
    EXPECT_EQ(frontend::DecodeUtf8("\xe2\x82\xac\xf0\x9f\x8e\x89"), (std::vector<uint32_t>{0x20AC, 0x1F389}));
    EXPECT_EQ(frontend::DecodeUtf8("a\xff"
                                   "b"),
              (std::vector<uint32_t>{'a', 0xFFFD, 'b'}));
    EXPECT_EQ(frontend::DecodeUtf8("\xe2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
    EXPECT_TRUE(frontend::DecodeUtf8("").empty());
}

TEST(TextLayout, WrapsAtSpacesAndKeepsLongWordsWhole) {
    HalfWidthFont font;
    // 10 px per character in a 100 px box: ten characters a line.
    engine::Rect box{0, 0, 100, 200};
    auto layout = frontend::LayoutText("level one won next", font, 20, box, TextAnchor::UpperLeft, true);
    EXPECT_EQ(layout.lineCount, 2);  // "level one" / "won next"
    EXPECT_EQ(LineStarts(layout), (std::vector<int>{0, 9}));
    EXPECT_FLOAT_EQ(layout.width, 90.0f);

    auto longWord = frontend::LayoutText("extraordinarily long", font, 20, box, TextAnchor::UpperLeft, true);
    EXPECT_EQ(longWord.lineCount, 2);
    EXPECT_FLOAT_EQ(longWord.width, 150.0f);  // overflows rather than breaking the word

    auto unwrapped = frontend::LayoutText("level one won next", font, 20, box, TextAnchor::UpperLeft, false);
    EXPECT_EQ(unwrapped.lineCount, 1);
    auto lines = frontend::LayoutText("a\nb\n\nc", font, 20, box, TextAnchor::UpperLeft, true);
    EXPECT_EQ(lines.lineCount, 4);
}

TEST(TextLayout, AnchorsPlaceTheLinesInTheBox) {
    HalfWidthFont font;
    const engine::Rect box{100, 50, 200, 100};
    struct Case {
        TextAnchor anchor;
        float x;         // first glyph's pen x for "abcd" (40 px wide at size 20)
        float baseline;  // one line of 20 px, ascent 16
    };
    for (Case c : {Case{TextAnchor::UpperLeft, 100, 134}, Case{TextAnchor::UpperCenter, 180, 134},
                   Case{TextAnchor::UpperRight, 260, 134}, Case{TextAnchor::MiddleLeft, 100, 94},
                   Case{TextAnchor::MiddleCenter, 180, 94}, Case{TextAnchor::LowerRight, 260, 54}}) {
        auto layout = frontend::LayoutText("abcd", font, 20, box, c.anchor, true);
        ASSERT_EQ(layout.glyphs.size(), 4u);
        EXPECT_FLOAT_EQ(layout.glyphs[0].origin.x, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.glyphs[0].origin.y, c.baseline) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.caret.x, c.x + 40.0f);
    }
    // Around a point (world labels): centred on it both ways.
    auto point = frontend::LayoutText("ab", font, 1.0f, engine::Rect{}, TextAnchor::MiddleCenter, false);
    EXPECT_FLOAT_EQ(point.glyphs[0].origin.x, -0.5f);
    EXPECT_FLOAT_EQ(point.glyphs[0].origin.y, 0.5f - 0.8f);
}

}  // namespace
}  // namespace frontend_test
