// The font of interface and world text: a TrueType file rasterised once into a signed-distance atlas,
// so that one texture draws crisp labels at any size and with an outline. The file is looked up at run
// time (the system's DejaVu Sans Bold by default); without any font file the built-in developer font
// of the immediate-mode interface is used, so text never disappears.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/common/text_layout.h"
#include "frontend/sdl/gl.h"

namespace frontend {

struct SdfFontBaker;

// The font file to use: $COUNTERMARCH_FONT, then assets/fonts/*.ttf, then the usual system places.
std::optional<std::filesystem::path> FindFontFile(const std::filesystem::path& assetsDir);

class SdfFont : public FontMetrics {
  public:
    // One glyph's quad relative to the pen on the baseline, in units of the line height (y up), and its
    // place in the atlas.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    SdfFont();
    ~SdfFont();
    SdfFont(const SdfFont&) = delete;
    SdfFont& operator=(const SdfFont&) = delete;

    // Rasterises the printable Latin range from TrueType bytes and uploads the atlas (needs a GL context).
    bool Load(const std::vector<uint8_t>& ttf, const std::string& name);
    bool LoadFile(const std::filesystem::path& path);

    float Advance(uint32_t codepoint) const override;
    float ascent() const override { return ascent_; }
    const Glyph* Find(uint32_t codepoint) const;
    GLuint texture() const { return texture_; }
    // How far the distance field reaches outside a glyph, in units of the line height.
    float spread() const { return spread_; }
    const std::string& name() const { return name_; }

  private:
    // Characters are added on first use, by const look-ups too.
    mutable std::unordered_map<uint32_t, Glyph> glyphs_;
    mutable std::unique_ptr<SdfFontBaker> baker_;
    float ascent_ = 0.8f;
    float spread_ = 0.1f;
    GLuint texture_ = 0;
    std::string name_;
};

}  // namespace frontend
