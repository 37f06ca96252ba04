/*
 * Turns label text into placed glyphs and remembers the result between frames. LayoutText decodes
 * the bytes to codepoints, splits them at newlines into paragraphs, breaks those into lines, then
 * gives every character a pen position from the anchor. TextLayoutCache runs that path only when
 * its key of text, font address, box, size, anchor and wrapping is new. Its owner calls EndFrame
 * once per frame, after the frame's Get calls, to drop entries nobody asked for.
 */
#include "frontend/common/text_layout.h"

#include <cstring>
#include <functional>

namespace frontend {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

struct Line {
    std::vector<uint32_t> codepoints;
    float width = 0;
};

// TextAnchor must keep its values in rows of three, upper row first; column and row are the
// remainder and quotient by 3, so value 5 is middle right.
int Column(engine::TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(engine::TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // The leading bits of the first byte tell how many continuation bytes follow; a stray
        // continuation byte or an impossible lead gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shifted mask strips the length marker from the lead byte. For E2 82 AC it leaves 2,
        // and the two continuation bytes bring that to 0x82 and then 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Only the lead byte is skipped, so the bytes after it are examined afresh and a valid
            // character behind a cut-off sequence is kept.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

TextLayout LayoutText(const std::string& text, const FontMetrics& font, float size, const engine::Rect& box,
                      engine::TextAnchor anchor, bool wrap) {
    TextLayout out;
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    // Zero stands for no limit, which also covers a point box that has no width to wrap to.
    const float maxWidth = wrap && box.width > 0 ? box.width : 0.0f;
    auto advance = [&](uint32_t cp) { return font.Advance(cp) * size; };

    auto widthOf = [&](const std::vector<uint32_t>& run) {
        float w = 0;
        for (uint32_t c : run) w += advance(c);
        return w;
    };
    // Greedy wrapping, word by word; a word wider than the box keeps a line of its own.
    std::vector<Line> lines;
    std::vector<uint32_t> paragraph;
    auto flushParagraph = [&] {
        Line line;
        std::vector<uint32_t> word;
        bool first = true;
        auto addWord = [&] {
            // An empty word, from doubled or leading spaces, goes through here too, so those
            // spaces stay in the line and count towards its width.
            std::vector<uint32_t> candidate = line.codepoints;
            if (!first) candidate.push_back(' ');
            candidate.insert(candidate.end(), word.begin(), word.end());
            float w = widthOf(candidate);
            // The small tolerance keeps rounding in the sum from breaking a line that just fits.
            // With advances of 1 and a limit of 4, "ab cd" measures 5, so "ab" is closed and "cd"
            // starts the next line without the space.
            if (first || maxWidth <= 0 || w <= maxWidth + 1e-4f) {
                line.codepoints = std::move(candidate);
                line.width = w;
            } else {
                lines.push_back(std::move(line));
                line = Line{word, widthOf(word)};
            }
            first = false;
            word.clear();
        };
        for (uint32_t cp : paragraph) {
            if (cp == ' ')
                addWord();
            else
                word.push_back(cp);
        }
        addWord();
        lines.push_back(std::move(line));
        paragraph.clear();
    };
    for (uint32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n')
            flushParagraph();
        else
            paragraph.push_back(cp);
    }
    // The last paragraph has no newline to end it. Empty text therefore still gives one empty
    // line, and a caret position with it.
    flushParagraph();

    out.lineCount = static_cast<int>(lines.size());
    for (auto& l : lines) out.width = std::max(out.width, l.width);
    const float blockHeight = size * static_cast<float>(lines.size());
    float top;
    switch (Row(anchor)) {
        case 0:
            top = box.y + box.height;
            break;
        case 1:
            // With y up, the block's top lies half its height above the box centre: a box from 0
            // to 100 with two lines of 20 gives 50 + 20 = 70.
            top = box.y + box.height * 0.5f + blockHeight * 0.5f;
            break;
        default:
            top = box.y + blockHeight;
            break;
    }
    const float ascent = font.ascent() * size;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float x;
        switch (Column(anchor)) {
            case 0:
                x = box.x;
                break;
            case 1:
                x = box.x + (box.width - line.width) * 0.5f;
                break;
            default:
                x = box.x + box.width - line.width;
                break;
        }
        float baseline = top - static_cast<float>(i) * size - ascent;
        for (uint32_t cp : line.codepoints) {
            out.glyphs.push_back({cp, {x, baseline}});
            x += advance(cp);
        }
        // Each line overwrites the caret, so the last line's end remains.
        out.caret = {x, baseline};
    }
    return out;
}

namespace {

uint32_t Bits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

size_t TextLayoutCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>{}(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(k.font));
    for (uint32_t v : {k.size, k.x, k.y, k.width, k.height}) mix(v);
    mix(static_cast<size_t>(k.anchor) * 2 + (k.wrap ? 1 : 0));
    return h;
}

// The returned reference stays valid through later Get calls, since unordered_map does not move
// its elements, but only until an EndFrame erases the entry. The font is known by address alone,
// so its metrics must not change while entries for it exist.
const TextLayout& TextLayoutCache::Get(const std::string& text, const FontMetrics& font, float size,
                                       const engine::Rect& box, engine::TextAnchor anchor, bool wrap) {
    probe_.text.assign(text);
    probe_.font = &font;
    probe_.size = Bits(size);
    probe_.x = Bits(box.x);
    probe_.y = Bits(box.y);
    probe_.width = Bits(box.width);
    probe_.height = Bits(box.height);
    probe_.anchor = anchor;
    probe_.wrap = wrap;
    if (auto it = entries_.find(probe_); it != entries_.end()) {
        it->second.used = true;
        return it->second.layout;
    }
    Entry entry{LayoutText(text, font, size, box, anchor, wrap), true};
    return entries_.emplace(probe_, std::move(entry)).first->second.layout;
}

void TextLayoutCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry survives the EndFrame of the frame that used it and goes at the next one unless
        // Get marked it again.
        if (!it->second.used) {
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace frontend
