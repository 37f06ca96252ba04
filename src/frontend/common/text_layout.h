// Placing the characters of a label: UTF-8 decoding, line breaks and word wrapping, and alignment of
// the lines in a box by a TextAnchor. Font-agnostic: the desktop font supplies the advances, and the
// same layout serves interface text (in pixels) and world text (in world units, around a point).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/ui_types.h"

namespace frontend {

// Horizontal metrics of a font at a line height of 1: ascent - descent == 1.
class FontMetrics {
  public:
    virtual ~FontMetrics() = default;
    virtual float Advance(uint32_t codepoint) const = 0;
    virtual float ascent() const = 0;  // above the baseline, > 0
};

struct PlacedGlyph {
    uint32_t codepoint = 0;
    engine::Vec2 origin{0.0f};  // pen position on the baseline, y up
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    float width = 0;           // of the widest line
    engine::Vec2 caret{0.0f};  // pen position after the last character
};

// Codepoints of a UTF-8 string; a malformed byte becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

// Lays out `text` with lines of height `size` inside `box` (y up). Lines wrap at spaces to the box
// width when `wrap` is set and the box has a width. A zero-size box is a point the anchor refers to.
TextLayout LayoutText(const std::string& text, const FontMetrics& font, float size, const engine::Rect& box,
                      engine::TextAnchor anchor, bool wrap);

// The layouts of the labels drawn lately: a label drawn again with the same text, font, size, box,
// anchor and wrapping is not laid out again. EndFrame() forgets what the frame did not ask for, so the
// cache holds about one frame's labels.
class TextLayoutCache {
  public:
    const TextLayout& Get(const std::string& text, const FontMetrics& font, float size,
                          const engine::Rect& box, engine::TextAnchor anchor, bool wrap);
    void EndFrame();
    size_t size() const { return entries_.size(); }

  private:
    struct Key {
        std::string text;
        const FontMetrics* font = nullptr;
        // The exact bits of the sizes: two boxes that compare equal lay out alike, and a NaN finds itself.
        uint32_t size = 0, x = 0, y = 0, width = 0, height = 0;
        engine::TextAnchor anchor{};
        bool wrap = false;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        TextLayout layout;
        bool used = true;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    Key probe_;  // reused, so that a hit allocates nothing
};

}  // namespace frontend
