// Label layout: UTF-8 decoding (broken bytes become a replacement mark), explicit and word-wrapped
// lines, placement of the lines in a box or around a point by every anchor, and the cache that keeps
// the layouts of unchanged labels between frames.
#include <gtest/gtest.h>

#include <string>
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

// Characters a quarter of a line wide; counts the advances it is asked for.
class CountingFont : public frontend::FontMetrics {
  public:
    float Advance(uint32_t) const override {
        ++asked;
        return 0.25f;
    }
    float ascent() const override { return 0.8f; }
    mutable int asked = 0;
};

bool SameLayout(const frontend::TextLayout& a, const frontend::TextLayout& b) {
    if (a.glyphs.size() != b.glyphs.size() || a.lineCount != b.lineCount || a.width != b.width ||
        a.caret != b.caret)
        return false;
    for (size_t i = 0; i < a.glyphs.size(); ++i)
        if (a.glyphs[i].codepoint != b.glyphs[i].codepoint || a.glyphs[i].origin != b.glyphs[i].origin)
            return false;
    return true;
}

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

// A label is laid out again whenever anything it is laid out by changed, and only then.
TEST(TextLayoutCache, AnswersWhatIsAskedNowAndKeepsOnlyRecentLabels) {
    HalfWidthFont half;
    CountingFont quarter;
    struct Ask {
        std::string text = "level one won next";
        const frontend::FontMetrics* font = nullptr;
        float size = 20;
        engine::Rect box{0, 0, 100, 200};
        TextAnchor anchor = TextAnchor::UpperLeft;
        bool wrap = true;
    };
    Ask base;
    base.font = &half;
    std::vector<std::pair<const char*, Ask>> changes;
    auto change = [&](const char* what, auto edit) {
        Ask a = base;
        edit(a);
        changes.emplace_back(what, a);
    };
    change("text", [](Ask& a) { a.text = "level two won next"; });
    change("font", [&](Ask& a) { a.font = &quarter; });
    change("size", [](Ask& a) { a.size = 21; });
    change("box width", [](Ask& a) { a.box.width = 200; });
    change("box place", [](Ask& a) { a.box.x = 7; });
    change("box height", [](Ask& a) { a.box.height = 100; });
    change("anchor", [](Ask& a) { a.anchor = TextAnchor::MiddleCenter; });
    change("wrap", [](Ask& a) { a.wrap = false; });

    frontend::TextLayoutCache cache;
    auto get = [&](const Ask& a) -> const frontend::TextLayout& {
        return cache.Get(a.text, *a.font, a.size, a.box, a.anchor, a.wrap);
    };
    auto fresh = [](const Ask& a) {
        return frontend::LayoutText(a.text, *a.font, a.size, a.box, a.anchor, a.wrap);
    };
    for (const auto& [what, changed] : changes) {
        ASSERT_FALSE(SameLayout(fresh(base), fresh(changed))) << what << " changes nothing to test";
        EXPECT_TRUE(SameLayout(get(base), fresh(base))) << what;
        EXPECT_TRUE(SameLayout(get(changed), fresh(changed))) << what;
        EXPECT_TRUE(SameLayout(get(base), fresh(base))) << what;
    }

    // The same label asked again in later frames is not laid out again.
    Ask counted = base;
    counted.font = &quarter;
    get(counted);
    const int asked = quarter.asked;
    for (int frame = 0; frame < 3; ++frame) {
        cache.EndFrame();
        get(counted);
    }
    EXPECT_EQ(quarter.asked, asked);

    // A label not drawn for a frame is forgotten: a label that changes every frame does not pile up.
    for (int frame = 0; frame < 10; ++frame) {
        Ask moving = base;
        moving.box.x = static_cast<float>(frame);
        get(moving);
        get(counted);
        cache.EndFrame();
    }
    EXPECT_LE(cache.size(), 2u);
}

}  // namespace
}  // namespace frontend_test
